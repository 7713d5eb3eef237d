// The queue of items ready to hand out. A handed-out item's slot serves a later item, its
// strings keeping their capacity, so a steady run of statements allocates nothing per item;
// an item stays in place until it is handed out, so a reference to it survives pushes behind
// it, and the one handed out last stays until the next is.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace quillscan::script {

// Item::recycle() puts a used item back to a fresh one's state.
template <class Item>
class item_queue {
  public:
    bool empty() const { return head_ == queued_.size(); }
    std::size_t size() const { return queued_.size() - head_; }
    Item &front() { return *queued_[head_]; }
    Item &back() { return *queued_.back(); }

    // A fresh item at the back.
    Item &push() {
        if (spare_.empty()) return *queued_.emplace_back(std::make_unique<Item>());
        std::unique_ptr<Item> slot = std::move(spare_.back());
        spare_.pop_back();
        slot->recycle();
        return *queued_.emplace_back(std::move(slot));
    }

    // The front item leaves the queue; it stays valid until the next hand_out.
    Item &hand_out() {
        if (handed_) spare_.push_back(std::move(handed_));
        handed_ = std::move(queued_[head_]);
        if (++head_ == queued_.size()) {
            queued_.clear();
            head_ = 0;
        }
        return *handed_;
    }

    // The last item goes before the one pushed ahead of it.
    void swap_last_two() { std::swap(queued_[queued_.size() - 1], queued_[queued_.size() - 2]); }

  private:
    std::vector<std::unique_ptr<Item>> queued_;  // [head_, end): not yet handed out
    std::size_t head_ = 0;                       // the front
    std::unique_ptr<Item> handed_;               // the item handed out last
    std::vector<std::unique_ptr<Item>> spare_;   // slots free for the next items
};

}  // namespace quillscan::script
