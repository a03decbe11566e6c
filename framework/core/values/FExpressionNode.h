// The nodes of a parsed expression over values of type V: operation nodes with an
// operator kind and two operands, and data nodes with a constant value. Every node owns
// its operands; the owner of the root deletes the tree. The context passed to evaluate is
// whatever the concrete nodes need (the parameter-structure model for id expressions).
// V offers V::apply(kind, left, right) for the operators 1 to 10, getType() with V::kText
// for texts, and toString(FString&).
#pragma once
#include "FString.h"
#include <vector>

template <class V>
class FOperationNode;
template <class V>
class FDataNode;

template <class V>
class FExpressionVisitor {
public:
  virtual void visitOperation(FOperationNode<V>& node) = 0;
  virtual void visitData(FDataNode<V>& node) = 0;

protected:
  ~FExpressionVisitor() = default;
};

template <class V>
class FExpressionNode {
public:
  FExpressionNode() = default;
  FExpressionNode(const FExpressionNode&) = delete;
  FExpressionNode& operator=(const FExpressionNode&) = delete;
  virtual ~FExpressionNode() = default;
  virtual V& evaluate(V& result, void* context) = 0;
  virtual void toString(FString& out) const = 0;
  virtual FExpressionNode* clone() const = 0;
  virtual void accept(FExpressionVisitor<V>& visitor) = 0;
  virtual FExpressionNode* getLeft() const { return nullptr; }
  virtual FExpressionNode* getRight() const { return nullptr; }
};

template <class V>
class FOperationNode : public FExpressionNode<V> {
public:
  explicit FOperationNode(int32 kind) : kind_(kind) {}
  // A node over two constant operands.
  FOperationNode(const V& left, int32 kind, const V& right)
      : kind_(kind), left_(new FDataNode<V>(left)), right_(new FDataNode<V>(right)) {}
  // Deletes the operands without recursing as deep as the tree: the operands of every
  // operation node below are taken over before that node goes, so each deletion finds none.
  ~FOperationNode() override {
    std::vector<FExpressionNode<V>*> pending;
    takeOperands(pending);
    while (!pending.empty()) {
      FExpressionNode<V>* node = pending.back();
      pending.pop_back();
      if (auto* operation = dynamic_cast<FOperationNode*>(node)) operation->takeOperands(pending);
      delete node;
    }
  }

  // Without a kind or an operand the result is the empty value; the right operand is
  // evaluated before the left. Kinds outside 1 to 10 give the empty value.
  V& evaluate(V& result, void* context) override {
    result = V();
    if (kind_ < 1 || kind_ > 10 || !left_ || !right_) return result;
    V right, left;
    right_->evaluate(right, context);
    left_->evaluate(left, context);
    result = V::apply(kind_, left, right);
    return result;
  }
  void toString(FString& out) const override {
    static const char* const kTexts[] = {"", "+", "-", "*", "/", ">", "<", "==", "!=", "&&", "||"};
    out = (kind_ >= 1 && kind_ <= 10) ? kTexts[kind_] : "";
  }
  FExpressionNode<V>* clone() const override {
    auto* copy = newCopy();
    if (copy) {
      copy->setLeft(left_ ? left_->clone() : nullptr);
      copy->setRight(right_ ? right_->clone() : nullptr);
    }
    return copy;
  }
  void accept(FExpressionVisitor<V>& visitor) override { visitor.visitOperation(*this); }
  FExpressionNode<V>* getLeft() const override { return left_; }
  FExpressionNode<V>* getRight() const override { return right_; }

  int32 getKind() const { return kind_; }
  // Replacing an operand deletes the old one; the node takes the new one.
  void setLeft(FExpressionNode<V>* node) {
    if (node != left_) delete left_;
    left_ = node;
  }
  void setRight(FExpressionNode<V>* node) {
    if (node != right_) delete right_;
    right_ = node;
  }

protected:
  virtual FOperationNode* newCopy() const { return new FOperationNode(kind_); }

private:
  void takeOperands(std::vector<FExpressionNode<V>*>& out) {
    if (left_) out.push_back(left_);
    if (right_) out.push_back(right_);
    left_ = right_ = nullptr;
  }

  int32 kind_ = 0;
  FExpressionNode<V>* left_ = nullptr;
  FExpressionNode<V>* right_ = nullptr;
};

template <class V>
class FDataNode : public FExpressionNode<V> {
public:
  explicit FDataNode(const V& value) : value_(value) {}
  V& evaluate(V& result, void*) override {
    result = value_;
    return result;
  }
  void toString(FString& out) const override {
    out = FString();
    if (value_.getType() == V::kText) value_.toString(out);
  }
  FExpressionNode<V>* clone() const override { return new FDataNode(value_); }
  void accept(FExpressionVisitor<V>& visitor) override { visitor.visitData(*this); }
  const V& getValue() const { return value_; }

private:
  V value_;
};
