// List and scroll widgets: `gameui3.ListView` (a grid of caller-made items with single or multiple
// choice), `gameui3.ScrollView` (clipped content scrolled vertically with inertia) and
// `gameui3.ScrollBar` (a thumb showing and dragging the visible part).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/signal.h"
#include "velm/gameui3/widget.h"

namespace velm::gfx {
class Scale9Sprite;
}

namespace velm::gameui3 {

/// Where a widget made by code hangs: a widget, or a father record with a node and a box.
using Father = std::variant<WidgetPtr, FatherRecordPtr>;

/// An item of a list view, made by the caller's item creator (derive from it to carry more).
/// The list fills in `row` and `line` (its cell, both from 1) and uses what the item offers:
/// `setPosition` to place it, a switch's `evOn`/`evOff` or a tap's `evTapped` for the choice
/// modes, `unselect` when a choice is cleared, `ccb` when the items are removed.
struct ListItem {
    virtual ~ListItem() = default;
    int row = 0, line = 0;
    std::function<void(double x, double y)> setPosition;
    DispatcherPtr evOn, evOff, evTapped;
    std::function<void()> unselect;
    WidgetPtr ccb;
};
using ListItemPtr = std::shared_ptr<ListItem>;

/// `gameui3.ListView`: items laid out in the equal cells of a grid, row by row.
class ListView final : public UIBase {
public:
    /// (list, position in the list, row, column) -> the item of that cell.
    using ItemCreator = std::function<ListItemPtr(ListView& list, int position, int row, int column)>;
    template <class... A>
    using Event = std::shared_ptr<host::Signal<A...>>;

    /// Builds the items of a list of `count` elements on a grid of `line` columns by `row` rows:
    /// cells are walked row by row, the first `reserve` stay empty, elements beyond the last
    /// cell get none. Makes the five events anew.
    void createList(std::size_t count, int line, int row, int reserve, ItemCreator onItemCreate);
    /// Places each item in the centre of its cell of a width by height grid. At the first item
    /// without `setPosition` it warns "List items need setPosition method." and stops.
    void setItemPosition(double width, double height);
    /// A tap on an item fires `evItemClicked` (item).
    void setSingleChoose();
    /// Switch items report turning on and off; tap items toggle their own choice.
    void setMultiChoose();
    /// Fires `evConfirmChoose` with the chosen items (multiple choice only).
    void confirmMultiChoose();
    /// Fires `evAllCleared`, unselects and forgets every chosen item (multiple choice only).
    void clearChoose();
    /// Removes every item's `ccb` and empties the item list.
    void removeItems();
    const std::vector<ListItemPtr>& choosedItems() const { return choosed_; }

    int line = 0, row = 0;
    std::vector<ListItemPtr> listItems;
    Event<const ListItemPtr&> evItemSelected, evClearSelected, evItemClicked;
    Event<> evAllCleared;
    Event<const std::vector<ListItemPtr>&> evConfirmChoose;

private:
    void choose(const ListItemPtr& item, bool on);
    std::vector<ListItemPtr> choosed_;
    bool multi_ = false;
};

/// `newListView`: a list from the default record (12 by 256, named "default") under `father`, its
/// node built on `agent`, then `createList`.
std::shared_ptr<ListView> newListView(const std::shared_ptr<host::Agent>& agent, Father father,
                                      std::size_t count, int line, int row, int reserve,
                                      ListView::ItemCreator onItemCreate);

class ScrollBar;

/// `gameui3.ScrollView`: a view whose one child, `container`, hangs from its top-left corner
/// and holds the content. The scroll value is how far the content has moved up, from 0 to
/// `contentHeight` − `height`; the container's y is minus the value.
class ScrollView final : public UIBase {
public:
    /// An absent side keeps its value; with a bar, its visible and whole lengths follow. Call
    /// `setScroll` again for the new range.
    void setContentSize(std::optional<double> width, std::optional<double> height);
    /// Attaches a bar: dragging its thumb scrolls the content; then `setScroll`.
    void setScrollBar(const std::shared_ptr<ScrollBar>& bar);
    /// Clips drawing and touches to a rectangle of the view's space; absent values are the
    /// view's box (with a bar, widened by half the bar's thickness so that it stays visible).
    void setScissor(std::optional<double> x = {}, std::optional<double> y = {},
                    std::optional<double> width = {}, std::optional<double> height = {});
    /// Installs inertial scrolling over the view's box for the current content size (friction,
    /// pin gravity and pin friction 2000, speed at most 2000); a content no taller than the
    /// view prints "No Scroll" and both heights instead. Again replaces the earlier scrolling.
    void setScroll();
    double scrollValue() const;

    WidgetPtr container;
    double contentWidth = 0, contentHeight = 0;
    bool scrollY = true, scrollX = false;
    std::shared_ptr<ScrollBar> scrollBar;

protected:
    void prepare(BuildContext&) override;
    void finish(BuildContext&) override;

private:
    NodeRecord own_;  // the record with its children replaced by the container
};

/// `newScrollView`: a view from a record whose fields are `args`, its node built on `agent`.
std::shared_ptr<ScrollView> newScrollView(const std::shared_ptr<host::Agent>& agent, Father father,
                                          const WidgetFields& args);

/// The scroll bar's own record data, besides its geometry.
struct ScrollBarArgs {
    WidgetFields fields;  // geometry: width and height (the bar when not dragged), anchors, position
    std::optional<double> value, length, containerLength, ratio;
    std::optional<bool> vertical;
    std::optional<double> maxWidth, maxHeight;      // thickness while dragged (default: the size)
    std::optional<double> touchWidth, touchHeight;  // the thumb's drag area (default: the maxima)
    std::string texFrame, texContainer;             // images of the frame and of the thumb
    double texFrameW = 0, texFrameH = 0, texW = 0, texH = 0;
    std::optional<std::array<double, 4>> insetFrame, insetContainer;  // nine-slice cuts l, t, r, b

    /// The default record: 12 by 256, vertical, "res://res/ui/scroll_bar_frame.png" and
    /// "res://res/ui/scroll_bar.png" (12 by 20 each); no insets.
    static ScrollBarArgs defaults();
};

/// `gameui3.ScrollBar`: a frame with a thumb along it; `evValueChanged` (value) fires when the
/// user drags the thumb, never when code sets the value. The bar hides itself while the whole
/// content is visible.
class ScrollBar final : public UIBase {
public:
    void toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) override;

    /// Clamped to 0 .. length − containerLength (absent: 0).
    void setValue(std::optional<double> value);
    double getValue() const { return value; }
    void setLength(std::optional<double> length);
    double getLength() const { return length; }
    /// The visible part's length (absent: 0.5); leaves ratio mode.
    void setContainerLength(std::optional<double> containerLength);
    /// Ratio mode (absent: 0.1): the thumb is that share of the bar, and the value runs over
    /// 0 .. length with the thumb travelling the rest of the bar.
    void setContainerRatio(std::optional<double> ratio);
    std::optional<double> getContainerRatio() const { return ratio; }
    void setAnchor(std::optional<double> ax, std::optional<double> ay);
    void setSize(std::optional<double> w, std::optional<double> h);

    /// The thumb's length and offset along the bar now.
    double thumbLength() const;
    double thumbOffset() const;

    ScrollBarArgs args;
    double value = 0, length = 1;
    std::optional<double> containerLength = 0.5, ratio;
    bool vertical = false;
    double maxWidth = 0, maxHeight = 0, touchWidth = 0, touchHeight = 0;
    std::shared_ptr<host::Signal<double>> evValueChanged = std::make_shared<host::Signal<double>>();
    std::shared_ptr<host::Node> frameNode, thumbPoint, thumbNode;
    std::shared_ptr<gfx::Scale9Sprite> frame, thumb;

protected:
    void finish(BuildContext&) override;

private:
    friend std::shared_ptr<ScrollBar> newScrollBar(const std::shared_ptr<host::Agent>&, Father,
                                                   const ScrollBarArgs&);
    void updateThumb();
    void placeThumbPoint();
    void thicken(bool dragging);
    double barLength() const { return vertical ? height : width; }
    bool fromArgs_ = false;
};

/// `newScrollBar`: a bar from `args` under `father`, its node built on `agent`.
std::shared_ptr<ScrollBar> newScrollBar(const std::shared_ptr<host::Agent>& agent, Father father,
                                        const ScrollBarArgs& args = ScrollBarArgs::defaults());
/// `newScrollViewWithBar`: a view with a bar on its right edge (the bar's height defaults to the
/// view's); prints "ret.width" and the view's width. Call `setContentSize` and `setScroll` next.
std::shared_ptr<ScrollView> newScrollViewWithBar(const std::shared_ptr<host::Agent>& agent, Father father,
                                                 const WidgetFields& args, ScrollBarArgs scrollBarData);

}  // namespace velm::gameui3
