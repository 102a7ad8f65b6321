// The chain's rules: combo tiers, clearing spacing, line sprites, sounds, and the chain model that
// adds, takes back and carries pieces.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/core/rules/geometry.h"

namespace game::core {

/// The combo tier of a chain of n pieces: its factor and its line sprites' action suffix.
struct ComboTier {
    double factor = 1;
    int suffix = 1;
    bool operator==(const ComboTier&) const = default;
};
/// 1 to 5 pieces: 1; 6 to 9: 1.2; 10 to 14: 1.5; 15 or more: 2.
ComboTier comboTier(int n);
/// Points of a candy cleared by a hit at a combo factor: 100, 200, 400 or 800.
int candyPoints(double combo);
/// `bombCD`: the spacing between the pieces of a chain of n: min(0.1 n, 1.5) / n seconds.
double bombCD(int n);

/// A line sprite between two chain pieces: an armature of the candy sheet on the chain layer.
struct LineSprite {
    std::string name;  // "v_line", "h_line", "u_line" or "d_line"; its action is name + suffix
    bool flipX = false;
    bool flipY = false;
    Point position;  // midpoint of the two cell centres
    bool operator==(const LineSprite&) const = default;
};
/// `createChain` (a, b): the sprite joining cell a to cell b.
LineSprite lineSprite(int a, int b);

/// The sounds of the n-th piece joining: "sound_ingame_link" + min(n, 15), and for 3, 6, 9, 12
/// and 15 (and every piece from 15 on) "ingame_object_link_combo_x" + min(n, 15) after it.
std::vector<std::string> linkSounds(int n);

/// `checkGuide`: whether the tutorial's forced path forbids a piece in `cell` at chain position
/// `position` (1-based). Within the path only the path's cell for that position is allowed; beyond
/// it only the cells of `beyond`, in any order (none without that list). No path forbids nothing.
bool forcedPathForbids(const std::optional<std::vector<int>>& path,
                       const std::optional<std::vector<int>>& beyond, int cell, int position);

/// What the chain asks of the pieces and the board. Pieces are handles the host hands in (the
/// game's candies, a test's numbers); the chain only compares and stores them.
template <class Piece>
class ChainHost {
public:
    virtual ~ChainHost() = default;
    virtual int cellOf(const Piece& p) const = 0;
    virtual int colourOf(const Piece& p) const = 0;
    virtual int skillOf(const Piece& p) const = 0;  // 0 for a plain piece
    virtual bool canMove(const Piece& p) const = 0;
    virtual bool canBeConnect(const Piece& p) const = 0;  // not in the chain, no cover
    virtual bool canBeStartCandy(const Piece& p) const = 0;
    virtual bool checkConnectivity(int fromCell, int toCell) const = 0;
    /// The tutorial's forced path forbids the piece at this chain position (1-based).
    virtual bool guideForbids(const Piece& p, int position) const = 0;
    /// A debug switch may let pieces of other colours join.
    virtual bool anyColour() const { return false; }

    virtual void startLink(int colour) = 0;
    virtual void setLink(const Piece& p, int position) = 0;
    virtual void setUnlink(const Piece& p) = 0;
    virtual void readySkill(const Piece& p) = 0;
    virtual void cancelSkill(const Piece& p) = 0;
    /// `changeCandyPosition`: the two pieces exchange cells in the store.
    virtual void changeCandyPosition(const Piece& a, const Piece& b) = 0;
    /// Called for a piece appended to the chain (the shield of an immune colour).
    virtual void appended(const Piece& p) {}
    /// Called for the piece taken off (its shield goes).
    virtual void takenOff(const Piece& p) {}
    virtual void playSound(const std::string& name) = 0;
    virtual void updateLinkView() = 0;
};

/// Transient input: the chain being drawn, in drawing order, with the carry marks of bomb-type
/// skill pieces (`skillLinkIndex`, the position a carried piece first joined at).
template <class Piece>
class ChainModel {
public:
    explicit ChainModel(ChainHost<Piece>& host) : host_(host) {}

    const std::vector<Piece>& queue() const { return queue_; }
    int size() const { return static_cast<int>(queue_.size()); }
    bool isEmpty() const { return queue_.empty(); }
    std::optional<int> candyType() const { return candyType_; }
    const Piece* getLastCandy() const { return queue_.empty() ? nullptr : &queue_.back(); }
    const Piece* getLast2Candy() const { return queue_.size() < 2 ? nullptr : &queue_[queue_.size() - 2]; }
    bool isPreCandy(const Piece& p) const { return queue_.size() >= 2 && queue_[queue_.size() - 2] == p; }
    std::optional<int> skillLinkIndex(const Piece& p) const {
        for (const auto& [piece, index] : marks_)
            if (piece == p) return index;
        return std::nullopt;
    }

    /// `check`: a touched piece starts the chain, joins it, takes the last piece back off (the
    /// second-to-last touched again) or is ignored.
    void check(const Piece& p) {
        if (queue_.empty()) {
            if (host_.guideForbids(p, 1) || !host_.canBeStartCandy(p)) return;
            candyType_ = host_.colourOf(p);
            host_.startLink(*candyType_);
            pushCandy(p);
            return;
        }
        if (host_.colourOf(p) != *candyType_ && !host_.anyColour()) return;
        if (host_.canBeConnect(p)) {
            if (host_.guideForbids(p, size() + 1)) return;
            if (host_.checkConnectivity(host_.cellOf(queue_.back()), host_.cellOf(p))) pushCandy(p);
        } else if (isPreCandy(p)) {
            popCandy();
        }
    }

    /// `pushCandy`: appends, or carries a bomb-type skill piece at the head over a plain movable
    /// piece (the two exchange cells and the skill piece goes on to the end).
    void pushCandy(const Piece& p) {
        place(p);
        int n = size();
        for (const auto& s : linkSounds(n)) host_.playSound(s);
        host_.updateLinkView();
    }

    /// `popCandy`: takes the last piece off, undoing its carry when it was carried; returns the
    /// piece that left the chain.
    std::optional<Piece> popCandy() {
        if (queue_.empty()) return std::nullopt;
        int n = size();
        Piece last = queue_.back();
        if (auto mark = skillLinkIndex(last)) {
            if (*mark == n) {
                unmark(last);
            } else {
                Piece prev = queue_[n - 2];
                host_.setUnlink(last);
                host_.cancelSkill(last);
                host_.changeCandyPosition(last, prev);
                queue_[n - 2] = last;
                queue_[n - 1] = prev;
                host_.setLink(last, n - 1);
                host_.readySkill(last);
            }
        }
        Piece off = queue_.back();
        queue_.pop_back();
        host_.takenOff(off);
        host_.setUnlink(off);
        host_.cancelSkill(off);
        host_.updateLinkView();
        return off;
    }

    /// Takes every piece off (undoing every carry), as a given-up chain does.
    void popAll() {
        while (!queue_.empty()) popCandy();
    }

    /// `reset`: forgets the pieces (after they went to the clearing) and the colour.
    void reset() {
        queue_.clear();
        marks_.clear();
        candyType_.reset();
    }

private:
    void place(const Piece& p) {
        if (!queue_.empty()) {
            Piece last = queue_.back();
            int kind = host_.skillOf(last);
            if (kind >= 2 && kind <= 4 && host_.canMove(p) && host_.skillOf(p) == 0) {
                int pos = size();
                host_.setUnlink(last);
                host_.cancelSkill(last);
                host_.changeCandyPosition(last, p);
                queue_.back() = p;
                host_.setLink(p, pos);
                if (!skillLinkIndex(last)) marks_.emplace_back(last, pos);
                place(last);
                return;
            }
        }
        queue_.push_back(p);
        host_.appended(p);
        host_.setLink(p, size());
        host_.readySkill(p);
    }

    void unmark(const Piece& p) {
        for (auto it = marks_.begin(); it != marks_.end(); ++it)
            if (it->first == p) {
                marks_.erase(it);
                return;
            }
    }

    ChainHost<Piece>& host_;
    std::vector<Piece> queue_;
    std::vector<std::pair<Piece, int>> marks_;
    std::optional<int> candyType_;
};

}  // namespace game::core
