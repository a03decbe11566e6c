// The global list behind each kind of start-up hook: created by the first hook, deleted by
// its run or release. It lists the hooks without owning them; a hook that ends while still
// listed takes itself out, so a list never holds an ended hook.
#pragma once
#include <algorithm>
#include <new>
#include <vector>

template <class Hook>
class FHookList {
public:
  static std::vector<Hook*>*& list() {
    static std::vector<Hook*>* theList = nullptr;
    return theList;
  }

  static bool append(Hook* hook) { return insertAt(hook, -1); }

  // Inserts after every listed hook whose rank is not greater than the hook's: the list stays
  // in rank order, and hooks of one rank in registration order.
  template <class RankOf>
  static bool insertRanked(Hook* hook, RankOf rankOf) {
    long at = -1;
    if (std::vector<Hook*>* l = list()) {
      const auto rank = rankOf(hook);
      for (size_t i = 0; i < l->size(); ++i)
        if (rankOf((*l)[i]) > rank) {
          at = static_cast<long>(i);
          break;
        }
    }
    return insertAt(hook, at);
  }

  // Inserts at the index (-1 = at the end); false when memory runs out.
  static bool insertAt(Hook* hook, long index) {
    std::vector<Hook*>*& l = list();
    if (!l) l = new (std::nothrow) std::vector<Hook*>;
    if (!l) return false;
    try {
      if (index < 0 || static_cast<size_t>(index) >= l->size())
        l->push_back(hook);
      else
        l->insert(l->begin() + index, hook);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  static void remove(Hook* hook) {
    std::vector<Hook*>* l = list();
    if (l) l->erase(std::remove(l->begin(), l->end(), hook), l->end());
  }

  // The hooks listed, and the one at the index in list order (null outside the list).
  static int count() {
    std::vector<Hook*>* l = list();
    return l ? static_cast<int>(l->size()) : 0;
  }
  static Hook* at(int index) {
    std::vector<Hook*>* l = list();
    return l && index >= 0 && index < static_cast<int>(l->size()) ? (*l)[static_cast<size_t>(index)]
                                                                  : nullptr;
  }

  static void destroy() {
    delete list();
    list() = nullptr;
  }
};
