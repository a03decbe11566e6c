// The tree's edit commands through a real action processor: what is kept for undo, what
// undo and redo put back, the macro, the action a command makes, and the questions of what
// a command refers to.
#include "FClassRegistry.h"
#include "FMessage.h"
#include "GAction.h"
#include "GActionProcessor.h"
#include "GTreeCommand.h"
#include "TreeTestSupport.h"
#include <gtest/gtest.h>
#include <string>

using treetest::ModelPool;
using treetest::shape;
using treetest::TestInformer;

namespace {
// A tree a, b, c under the root, a1 and a2 under a, and a processor to keep the edits.
struct CommandFixture {
  // The -1 position appends each entry after its existing siblings, so the calls fix the starting
  // shape at "a(a1,a2),b,c", which the tests below compare against; shape() leaves the root out of
  // its text.
  CommandFixture() : tree(new GTree("Root", nullptr, 0)) {
    root = tree->getRoot();
    a = tree->addNamedEntry(root, "a", -1);
    b = tree->addNamedEntry(root, "b", -1);
    c = tree->addNamedEntry(root, "c", -1);
    a1 = tree->addNamedEntry(a, "a1", -1);
    a2 = tree->addNamedEntry(a, "a2", -1);
  }
  ~CommandFixture() {
    // The processor is a member, so on its own it would be destroyed only after this body has run.
    // Clearing it here releases the kept commands while the fixture still holds its reference to
    // the tree.
    processor.clear();
    if (informer) informer->dropReference();
    tree->dropReference();
  }
  // Submits and releases the command; answers whether the processor kept it.
  bool submit(GTreeCommand* command) {
    // The answer comes from the undo stack's growth, not from what submit() returns: exactly one
    // more entry means the command was kept.
    const int32 before = processor.getUndoStack().count();
    command->submit("Edit", &processor);
    // A command that was not kept may be gone after this line. A test that wants to look at its
    // command after submit() must take its own reference first, as the insert and macro tests do.
    command->dropReference();
    return processor.getUndoStack().count() == before + 1;
  }
  GActionProcessor processor;
  GTree* tree;
  // Stays null unless a test needs one. A test that sets it hands its reference to the fixture,
  // which drops it in the destructor.
  TestInformer* informer = nullptr;
  GTreeEntry *root, *a, *b, *c, *a1, *a2;
};
} // namespace

TEST(TreeCommand, EachEditIsKeptAndUndoAndRedoReturnTheTreeToEachShape) {
  struct Case {
    const char* what;
    // The entries a command needs exist only once a fixture does, so each case stores a function
    // that builds the command. Lambdas without captures convert to this plain function pointer.
    GTreeCommand* (*make)(CommandFixture&);
    const char* after;
  };
  const Case cases[] = {
      {"insert",
       [](CommandFixture& f) -> GTreeCommand* {
         return new GTreeInsertCommand(f.tree, f.b, nullptr, "b1", false);
       },
       "a(a1,a2),b(b1),c"},
      {"remove a middle child",
       [](CommandFixture& f) -> GTreeCommand* {
         return new GTreeRemoveCommand(f.tree, f.b, false);
       },
       "a(a1,a2),c"},
      {"remove a family",
       [](CommandFixture& f) -> GTreeCommand* {
         return new GTreeRemoveCommand(f.tree, f.a, false);
       },
       "b,c"},
      {"move the first child elsewhere",
       [](CommandFixture& f) -> GTreeCommand* {
         // a1 stands before a2, so undo must restore the position as well as the parent: appending
         // it to the old parent would give "a(a2,a1)" and fail the comparison.
         return new GTreeMoveCommand(f.tree, f.a1, f.c, false);
       },
       "a(a2),b,c(a1)"},
      {"move a middle child into its neighbour",
       [](CommandFixture& f) -> GTreeCommand* {
         // b lies between a and c and moves into the sibling right after it. Undo has to take it
         // out of c and put it back before c, not at the end of the root's children.
         return new GTreeMoveCommand(f.tree, f.b, f.c, false);
       },
       "a(a1,a2),c(b)"},
  };
  for (const Case& k : cases) {
    // A fresh fixture for each case keeps one case's edits and undo stack out of the next.
    CommandFixture f;
    const std::string before = shape(*f.tree);
    ASSERT_TRUE(f.submit(k.make(f))) << k.what;
    EXPECT_EQ(shape(*f.tree), k.after) << k.what;
    f.processor.undo();
    EXPECT_EQ(shape(*f.tree), before) << k.what << ": undo puts entries back in their places";
    f.processor.redo();
    EXPECT_EQ(shape(*f.tree), k.after) << k.what;
    // A second undo after the redo shows that a redone command has recorded enough to be reversed
    // again, not just once.
    f.processor.undo();
    EXPECT_EQ(shape(*f.tree), before) << k.what;
  }
}

// An edit the tree refuses changes nothing and leaves nothing to undo.
TEST(TreeCommand, ARefusedEditIsNotKeptForUndo) {
  struct Case {
    const char* what;
    GTreeCommand* (*make)(CommandFixture&);
  };
  const Case cases[] = {
      {"remove the root",
       [](CommandFixture& f) -> GTreeCommand* {
         return new GTreeRemoveCommand(f.tree, f.root, false);
       }},
      {"move into its own subtree",
       [](CommandFixture& f) -> GTreeCommand* {
         // a1 is a child of a, so this move would make a its own descendant and cut the family off
         // from the root.
         return new GTreeMoveCommand(f.tree, f.a, f.a1, false);
       }},
      {"move onto itself",
       [](CommandFixture& f) -> GTreeCommand* {
         return new GTreeMoveCommand(f.tree, f.a, f.a, false);
       }},
      {"move the root",
       [](CommandFixture& f) -> GTreeCommand* {
         return new GTreeMoveCommand(f.tree, f.root, f.b, false);
       }},
      {"insert without a parent",
       [](CommandFixture& f) -> GTreeCommand* {
         // The last argument forces the edit to be undoable, yet it does not help here: with no
         // parent nothing is inserted, so nothing is kept.
         return new GTreeInsertCommand(f.tree, nullptr, nullptr, "x", true);
       }},
  };
  for (const Case& k : cases) {
    CommandFixture f;
    const std::string before = shape(*f.tree);
    EXPECT_FALSE(f.submit(k.make(f))) << k.what;
    EXPECT_EQ(shape(*f.tree), before) << k.what;
    // The fixture's processor starts empty, so a null undo action proves that the refused command
    // left no trace on it.
    EXPECT_EQ(f.processor.getUndoAction(), nullptr) << k.what;
  }
}

TEST(TreeCommand, ARemovalTheInformerRefusesIsNotKept) {
  // Declared before the fixture and therefore destroyed after it, so the models outlive the
  // fixture that uses them.
  ModelPool pool;
  CommandFixture f;
  f.informer = new TestInformer(f.tree, 0);
  GModel* folder = pool.make("folder");
  GModel* leaf = pool.make("leaf");
  GTreeEntry* e = f.tree->addEntry(f.b, folder, nullptr, -1);
  GTreeEntry* l = f.tree->addEntry(e, leaf, nullptr, -1);
  f.informer->allowRemove = false;
  EXPECT_FALSE(f.submit(new GTreeRemoveCommand(f.tree, l, false)));
  // allowRemove is still false at this point, so the move is tried with both permissions off.
  f.informer->allowMove = false;
  GTreeEntry* other = f.tree->addEntry(f.c, pool.make("other"), nullptr, -1);
  EXPECT_FALSE(f.submit(new GTreeMoveCommand(f.tree, l, other, false)));
  EXPECT_EQ(l->getParentEntry(), e);
  EXPECT_EQ(f.processor.getUndoAction(), nullptr);
}

// Children the informer built are rebuilt from its model: an edit there is made but only
// kept with forceUndoable.
TEST(TreeCommand, AnInsertUnderInformerBuiltChildrenIsKeptOnlyWhenForced) {
  for (const bool force : {false, true}) {
    ModelPool pool;
    CommandFixture f;
    f.informer = new TestInformer(f.tree, 0);
    GModel* folder = pool.make("folder");
    // The informer will report one child for this folder. buildChildren() below turns it into an
    // entry and marks the parent kBuilt, the state in which an unforced insert is not kept.
    f.informer->children[folder] = {pool.make("child")};
    GTreeEntry* e = f.tree->addEntry(f.c, folder, nullptr, -1);
    ASSERT_TRUE(f.tree->buildChildren(e));
    ASSERT_TRUE(e->hasFlag(GTreeEntry::kBuilt));
    // submit() answers whether the command was kept, so the expected answer is the force flag
    // itself: false without it, true with it.
    EXPECT_EQ(f.submit(new GTreeInsertCommand(f.tree, e, nullptr, "new", force)), force);
    // One child built by the informer plus the one inserted makes 2, whether or not the command
    // went on the undo stack.
    EXPECT_EQ(e->countDirectChildren(), 2) << "the insert is made either way";
    EXPECT_TRUE(e->isExpanded());
  }
}

TEST(TreeCommand, UndoingAnInsertAndRedoingItPutsTheSameEntryBack) {
  CommandFixture f;
  auto* insert = new GTreeInsertCommand(f.tree, f.c, nullptr, "c1", false);
  // submit() in the fixture drops the creator's reference; this extra one keeps the command valid
  // for the state checks below and is released at the end.
  insert->addReference();
  ASSERT_TRUE(f.submit(insert));
  GTreeEntry* made = insert->getInsertedEntry();
  ASSERT_NE(made, nullptr);
  // The id is noted before the undo so that the redo can be shown to reattach the same entry under
  // its old id, rather than make a new one with the same name.
  const int32 id = made->getId();
  EXPECT_TRUE(f.c->isExpanded()) << "the parent opens to show what was inserted";
  f.processor.undo();
  EXPECT_EQ(insert->getState(), GTreeCommand::kUndone);
  EXPECT_EQ(f.c->countDirectChildren(), 0);
  f.processor.redo();
  EXPECT_EQ(insert->getState(), GTreeCommand::kPerformed);
  EXPECT_EQ(f.c->firstChild(), made);
  EXPECT_EQ(made->getId(), id);
  EXPECT_EQ(f.tree->findEntryById(id), made);
  insert->dropReference();
}

TEST(TreeCommand, AGivenEntryIsInsertedItself) {
  CommandFixture f;
  // The entry is made outside the tree, with no parent. The test holds its own reference until the
  // end, so the pointer stays valid while the insert is undone.
  auto* loose = new GTreeEntry(f.tree, "loose", nullptr, nullptr);
  ASSERT_TRUE(f.submit(new GTreeInsertCommand(f.tree, f.b, loose, nullptr, false)));
  EXPECT_EQ(f.b->firstChild(), loose);
  f.processor.undo();
  EXPECT_EQ(loose->getParent(), nullptr);
  f.processor.redo();
  EXPECT_EQ(f.b->firstChild(), loose);
  loose->dropReference();
}

TEST(TreeCommand, AMovePerformedTwiceMovesTheEntryBackToItsPlace) {
  CommandFixture f;
  auto* move = new GTreeMoveCommand(f.tree, f.a1, f.b, false);
  // perform() is called directly, without a processor. After moving, the command takes the entry's
  // former parent as its new target, so a1 goes to b and the target becomes a; the next perform()
  // reverses that and the target is b again.
  move->perform();
  EXPECT_EQ(shape(*f.tree), "a(a2),b(a1),c");
  EXPECT_EQ(move->getTarget(), f.a);
  move->perform();
  EXPECT_EQ(shape(*f.tree), "a(a1,a2),b,c");
  EXPECT_EQ(move->getTarget(), f.b);
  // The last child leaving its family closes it.
  f.tree->setExpanded(f.a, true);
  f.tree->setOpen(f.a, true);
  auto* back = new GTreeMoveCommand(f.tree, f.a2, f.c, false);
  // Only a2 leaves here. a1 is still under a, so a must stay expanded; it closes when a1 follows
  // and a has no children left.
  back->perform();
  EXPECT_TRUE(f.a->isExpanded());
  auto* home = new GTreeMoveCommand(f.tree, f.a1, f.c, false);
  home->perform();
  // Moved entries are appended to the new parent, so a2, which left first, comes before a1.
  EXPECT_EQ(shape(*f.tree), "a,b,c(a2,a1)");
  EXPECT_FALSE(f.a->isExpanded());
  EXPECT_FALSE(f.a->hasFlag(GTreeEntry::kOpen));
  move->dropReference();
  back->dropReference();
  home->dropReference();
}

TEST(TreeCommand, AMacroUndoesAsOneAndDropsWhatWasRefused) {
  CommandFixture f;
  auto* macro = new GTreeMacroCommand(f.tree);
  macro->add(new GTreeMoveCommand(f.tree, f.a1, f.c, false));
  // The refused command stands between valid ones on purpose: the edits after it must still be
  // made, and only this one dropped, leaving 3 of the 4.
  macro->add(new GTreeRemoveCommand(f.tree, f.root, false));
  macro->add(new GTreeMoveCommand(f.tree, f.a2, f.c, false));
  macro->add(new GTreeRemoveCommand(f.tree, f.b, false));
  macro->addReference();
  ASSERT_TRUE(f.submit(macro));
  EXPECT_EQ(macro->count(), 3) << "the refused removal of the root left the macro";
  EXPECT_EQ(shape(*f.tree), "a,c(a1,a2)");
  // One undo reverses all three edits: b returns between a and c, and a1 and a2 return to a in
  // their first order.
  f.processor.undo();
  EXPECT_EQ(shape(*f.tree), "a(a1,a2),b,c");
  for (int32 i = 0; i < macro->count(); ++i)
    EXPECT_EQ(macro->at(i)->getState(), GTreeCommand::kUndone);
  f.processor.redo();
  EXPECT_EQ(shape(*f.tree), "a,c(a1,a2)");
  macro->dropReference();

  auto* refused = new GTreeMacroCommand(f.tree);
  refused->add(new GTreeRemoveCommand(f.tree, f.root, false));
  // c holds a1 now: into its own subtree.
  refused->add(new GTreeMoveCommand(f.tree, f.c, f.a1, false));
  refused->addReference();
  // Every part is refused, so the macro ends up empty and is not undoable. The stack still holds
  // the earlier macro, which is why submit() compares counts instead of testing for an empty
  // stack.
  EXPECT_FALSE(f.submit(refused));
  EXPECT_EQ(refused->count(), 0);
  EXPECT_FALSE(refused->isUndoable());
  refused->dropReference();
}

TEST(TreeCommand, AMacroGivenItsActionRecordsThatAction) {
  CommandFixture f;
  auto* action = new GAction("Edit", "Delete");
  auto* macro = new GTreeMacroCommand(f.tree);
  macro->add(new GTreeRemoveCommand(f.tree, f.b, false));
  // This form of submit() takes a ready action instead of a category name. The processor records
  // that very action, and its title is set to the one passed here.
  EXPECT_TRUE(macro->submit(action, "Remove", &f.processor));
  macro->dropReference();
  EXPECT_EQ(f.processor.getUndoAction(), action);
  EXPECT_STREQ(action->getTitle().text(), "Remove");
  action->dropReference();
  // The test has released both the macro and the action by now, so the undo runs on what the
  // processor's history keeps alive.
  f.processor.undo();
  EXPECT_EQ(shape(*f.tree), "a(a1,a2),b,c");
}

TEST(TreeCommand, TheActionCarriesTheCommandAsItsTarget) {
  CommandFixture f;
  auto* command = new GTreeRemoveCommand(f.tree, f.b, false);
  GAction* action = command->createAction("Remove b", nullptr);
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(action->is("Edit", "Command"));
  EXPECT_EQ(action->getTarget(), command);
  EXPECT_EQ(action->getObject(GTreeCommand::kCommandAttribute), command);
  EXPECT_STREQ(action->getTitle().text(), "Remove b");
  command->dropReference();
  // The action's attribute keeps the command alive.
  action->execute();
  EXPECT_TRUE(action->isDone());
  EXPECT_EQ(f.b->getParent(), nullptr);
  // The action is executed and undone by itself, with no processor involved: it passes both calls
  // on to the command it carries.
  action->undo();
  EXPECT_EQ(f.b->getParentEntry(), f.root);
  action->dropReference();
}

TEST(TreeCommand, TestAffectedAnswersForTheObjectsACommandRefersTo) {
  ModelPool pool;
  CommandFixture f;
  GModel* object = pool.make("object");
  GModel* parentObject = pool.make("parent");
  GTreeEntry* parent = f.tree->addEntry(f.c, parentObject, nullptr, -1);
  auto* insert = new GTreeInsertCommand(f.tree, parent, object, nullptr, false);
  // Performed before the table is built, because the case for the inserted entry needs
  // getInsertedEntry() to return an entry.
  insert->perform();
  struct Case {
    const char* what;
    CmObject* object;
    int32 answer;
  };
  const Case cases[] = {{"the parent", parent, 1},
                        {"the parent's object", parentObject, 1},
                        {"the inserted object", object, 1},
                        {"the inserted entry", insert->getInsertedEntry(), 1},
                        {"an unrelated entry", f.a, 0},
                        {"an unrelated object", pool.make("other"), 0},
                        {"nothing", nullptr, 0}};
  for (const Case& k : cases) {
    FMessage message(GTreeCommand::kTestAffected);
    message.setObject("Object", k.object, false);
    EXPECT_EQ(insert->handleMessage(message), k.answer) << k.what;
  }
  FMessage other("Something");
  // A message of another name gets 0, the same answer as an object the command does not refer to.
  EXPECT_EQ(insert->handleMessage(other), 0);
  insert->dropReference();
}

TEST(TreeCommand, TheFormsAreMadeByNameAndTheBaseIsNot) {
  FClassRegistry* registry = FClassRegistry::instance(true);
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry->createObject("GTreeCommand"), nullptr);
  for (const char* name :
       {"GTreeInsertCommand", "GTreeRemoveCommand", "GTreeMoveCommand", "GTreeMacroCommand"}) {
    // Commands made by name have been given no tree or entries, so only their type and class name
    // are checked; they are not performed.
    CmObject* made = registry->createObject(name);
    ASSERT_NE(made, nullptr) << name;
    EXPECT_TRUE(made->isTypeOf("GTreeCommand")) << name;
    EXPECT_STREQ(made->getClassName(), name);
    made->dropReference();
  }
}

TEST(TreeCommand, AClonedMacroHoldsClonesThatUndoTheSameEdits) {
  CommandFixture f;
  auto* macro = new GTreeMacroCommand(f.tree);
  macro->add(new GTreeRemoveCommand(f.tree, f.b, false));
  // The edit is made before cloning, so the clone must copy the performed state and the removed
  // entry's old place to be able to undo it.
  macro->perform();
  auto* copy = static_cast<GTreeMacroCommand*>(macro->clone());
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->count(), 1);
  // The clone is deep: it holds its own copy of each command, so undoing through it does not rely
  // on the original macro, which is released before the undo.
  EXPECT_NE(copy->at(0), macro->at(0));
  macro->dropReference();
  copy->undo();
  EXPECT_EQ(shape(*f.tree), "a(a1,a2),b,c");
  copy->dropReference();
}

// An undo history may outlive the tree's owner (the application's history outlives a closed
// document's view): the kept commands still undo and redo on the tree, which lives as long
// as they do.
TEST(TreeCommand, KeptEditsOutliveTheTreesOwner) {
  GActionProcessor processor;
  auto* tree = new GTree("Root", nullptr, 0);
  GTreeEntry* a = tree->addNamedEntry(tree->getRoot(), "a", -1);
  tree->addNamedEntry(tree->getRoot(), "b", -1);
  auto* remove = new GTreeRemoveCommand(tree, a, false);
  ASSERT_TRUE(remove->submit("Edit", &processor));
  remove->dropReference();
  // This reference lets the test go on looking at the tree after the owner's is dropped. It is the
  // one released by the last dropReference() on the tree.
  tree->addReference();
  GTree* kept = tree;
  tree->dropReference(); // the owner lets its tree go; the history still holds it
  // One reference is the test's own, so a count above 1 shows that the kept command holds the tree
  // too.
  EXPECT_GT(kept->getRefCount(), 1);
  processor.undo();
  EXPECT_EQ(shape(*kept), "a,b");
  processor.redo();
  EXPECT_EQ(shape(*kept), "b");
  // The test's reference goes before the history is cleared, so clear() releases commands that
  // still hold the tree.
  tree->dropReference();
  processor.clear();
}

// An entry going back into the tree by undo (of a removal) or redo (of an insert) keeps its
// expander only when the informer says its object may have children.
TEST(TreeCommand, AnEntryPutBackLosesItsExpanderWhenItsObjectMayHaveNoChildren) {
  struct Case {
    const char* name;
    bool folder;
    bool removal;
  };
  const Case cases[] = {{"removal undone, a leaf object", false, true},
                        {"removal undone, a folder object", true, true},
                        {"insert redone, a leaf object", false, false},
                        {"insert redone, a folder object", true, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CommandFixture f;
    ModelPool pool;
    f.informer = new TestInformer(f.tree, 0);
    GModel* object = pool.make("object");
    if (k.folder) f.informer->folders[object] = true;
    GTreeEntry* entry = nullptr;
    if (k.removal) {
      entry = f.tree->addEntry(f.b, object, "object", -1);
      ASSERT_NE(entry, nullptr);
      entry->setFlag(GTreeEntry::kMayHaveChildren, true);
      ASSERT_TRUE(f.submit(new GTreeRemoveCommand(f.tree, entry, false)));
      // Set again while the entry is out of the tree, so the flag is certainly on when undo puts
      // it back. If it is off afterwards, the undo cleared it, not the removal.
      entry->setFlag(GTreeEntry::kMayHaveChildren, true);
      f.processor.undo();
    } else {
      auto* insert = new GTreeInsertCommand(f.tree, f.b, object, "object", false);
      insert->addReference();
      ASSERT_TRUE(f.submit(insert));
      entry = insert->getInsertedEntry();
      ASSERT_NE(entry, nullptr);
      f.processor.undo();
      // The same step for the insert: between undo and redo the entry is detached, and only the
      // redo can then clear the flag.
      entry->setFlag(GTreeEntry::kMayHaveChildren, true);
      f.processor.redo();
      insert->dropReference();
    }
    EXPECT_EQ(entry->getParentEntry(), f.b);
    // The flag must survive exactly when the object was listed as a folder: a leaf object loses
    // it, a folder object keeps it, by either path.
    EXPECT_EQ(entry->hasFlag(GTreeEntry::kMayHaveChildren), k.folder);
  }
}
