// The list view, the scroll view and the scroll bar.
#include "velm/gameui3/lists.h"

#include <algorithm>

#include "host/console.h"
#include "velm/gameui3/gameui3.h"
#include "velm/gfx/primitives/scale9.h"
#include "velm/runtime/stdlib_ex.h"
#include "velm/ui/scroll.h"
#include "velm/ui/touch.h"

namespace velm::gameui3 {

namespace {

/// Builds a widget of type `W` from a record made here (the record lives as long as the widget),
/// makes its node on `agent` with a selector table of its own, and hangs it in a widget father's
/// children so that removing the father removes it too.
template <class W>
std::shared_ptr<W> makeWidget(const std::shared_ptr<host::Agent>& agent, Father father,
                              const std::string& type, const std::string& name, const WidgetFields& data,
                              const std::function<void(W&)>& before = {}) {
    auto owner = std::make_shared<LayoutRecord>();
    owner->root.type = type;
    owner->root.name = name;
    owner->root.data = data;
    // The cast is unchecked, so `type` must be the name under which W itself is registered.
    auto widget = std::static_pointer_cast<W>(widgetTypes().make(type));
    // Runs ahead of initWithData, so that what the caller puts on the widget is there during its
    // set-up; newScrollBar passes its args this way.
    if (before) before(*widget);
    BuildContext ctx{nullptr, {}, {}};
    widget->initWithData(father, owner->root, ctx, owner);
    // Any other kind of father gets no entry here, so removal through childs covers widget fathers
    // only.
    if (auto* w = std::get_if<WidgetPtr>(&father); w && *w) (*w)->childs.push_back(widget);
    Selectors selectors;
    widget->toNode(selectors, agent);
    return widget;
}

// The four numbers are used as cut positions just as they stand; without them the default cuts
// apply.
gfx::Scale9Cuts cutsOf(const std::optional<std::array<double, 4>>& inset) {
    if (!inset) return {};
    return {(*inset)[0], (*inset)[1], (*inset)[2], (*inset)[3]};
}

// Lets a size of zero or less count as not given: 12 stays 12, 0 becomes nullopt.
std::optional<double> positive(double v) { return v > 0 ? std::optional<double>(v) : std::nullopt; }

}  // namespace

// ---- list view

void ListView::createList(std::size_t count, int columns, int rows, int reserve, ItemCreator onItemCreate) {
    if (!onItemCreate) throw Error("gameui3: createList needs an item creator");
    line = columns;
    row = rows;
    listItems.clear();
    choosed_.clear();
    multi_ = false;
    // Cells are numbered row by row, and starting at 1 - reserve leaves the first `reserve` cells
    // empty. With 3 columns, 2 rows, reserve 1 and count 5, the cells get 0 to 5: the first is
    // skipped and the others take items 1 to 5.
    int position = 1 - reserve;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c, ++position) {
            // Skips the reserved cells and those past the last item. The loop header still
            // advances the position, so numbers and cells stay in step.
            if (position < 1 || static_cast<std::size_t>(position) > count) continue;
            ListItemPtr item = onItemCreate(*this, position, r, c);
            // The creator may return null to leave a cell empty. Each item stores its own row and
            // column, so later items do not move up into the gap.
            if (!item) continue;
            item->row = r;
            item->line = c;
            listItems.push_back(std::move(item));
        }
    // Each call makes new signals, so listeners must be added after createList; those on the
    // earlier signals do not hear the new list. choose, confirmMultiChoose and clearChoose
    // dispatch without a null check and need this call first.
    evItemSelected = std::make_shared<host::Signal<const ListItemPtr&>>();
    evClearSelected = std::make_shared<host::Signal<const ListItemPtr&>>();
    evItemClicked = std::make_shared<host::Signal<const ListItemPtr&>>();
    evAllCleared = std::make_shared<host::Signal<>>();
    evConfirmChoose = std::make_shared<host::Signal<const std::vector<ListItemPtr>&>>();
}

void ListView::setItemPosition(double width, double height) {
    if (line <= 0 || row <= 0) return;
    double cw = width / line, ch = height / row;
    for (const auto& item : listItems) {
        if (!item->setPosition) {
            warning("List items need setPosition method.");
            return;
        }
        // Rows and columns count from 1, so taking off a half gives the middle of the cell: at
        // width 300 with 3 columns, column 2 lands at 100 * 1.5 = 150.
        item->setPosition(cw * (item->line - 0.5), ch * (item->row - 0.5));
    }
}

// Only reports clicks through evItemClicked and stores no choice. An item with evTapped reports
// its taps; one without it reports both switching on and switching off.
void ListView::setSingleChoose() {
    std::weak_ptr<ListView> weak = std::static_pointer_cast<ListView>(self());
    for (const auto& item : listItems) {
        // The handler is stored in a signal the item itself refers to, so a strong pointer here
        // would close a cycle and keep the item alive.
        std::weak_ptr<ListItem> weakItem = item;
        auto clicked = [weak, weakItem](const Values&) {
            auto list = weak.lock();
            auto it = weakItem.lock();
            if (list && it && list->evItemClicked) list->evItemClicked->dispatch(it);
        };
        if (item->evTapped) {
            item->evTapped->add(clicked);
        } else {
            if (item->evOn) item->evOn->add(clicked);
            if (item->evOff) item->evOff->add(clicked);
        }
    }
}

// Listeners hear of a change before choosed_ is updated. They must not alter the choice
// themselves, because `it` is found before the dispatch and used after it. Choosing an item twice
// dispatches twice but stores it once.
void ListView::choose(const ListItemPtr& item, bool on) {
    auto it = std::find(choosed_.begin(), choosed_.end(), item);
    if (on) {
        evItemSelected->dispatch(item);
        if (it == choosed_.end()) choosed_.push_back(item);
    } else {
        evClearSelected->dispatch(item);
        if (it != choosed_.end()) choosed_.erase(it);
    }
}

void ListView::setMultiChoose() {
    multi_ = true;
    choosed_.clear();
    std::weak_ptr<ListView> weak = std::static_pointer_cast<ListView>(self());
    for (const auto& item : listItems) {
        std::weak_ptr<ListItem> weakItem = item;
        // An item with both events keeps its own on or off state, and the list just follows it.
        // Items that can only be tapped have no such state, so the branch below works it out from
        // choosed_.
        if (item->evOn && item->evOff) {
            item->evOn->add([weak, weakItem](const Values&) {
                if (auto list = weak.lock(); list && weakItem.lock()) list->choose(weakItem.lock(), true);
            });
            item->evOff->add([weak, weakItem](const Values&) {
                if (auto list = weak.lock(); list && weakItem.lock()) list->choose(weakItem.lock(), false);
            });
        } else if (item->evTapped) {
            // Each tap item toggles its own choice.
            item->evTapped->add([weak, weakItem](const Values&) {
                auto list = weak.lock();
                auto it = weakItem.lock();
                if (!list || !it) return;
                bool chosen =
                    std::find(list->choosed_.begin(), list->choosed_.end(), it) != list->choosed_.end();
                list->choose(it, !chosen);
            });
        }
    }
}

void ListView::confirmMultiChoose() {
    if (!multi_) throw Error("gameui3: confirmMultiChoose needs setMultiChoose first");
    // Listeners get a copy, so one that calls clearChoose does not empty the list it is reading.
    auto chosen = choosed_;
    evConfirmChoose->dispatch(chosen);
}

void ListView::clearChoose() {
    if (!multi_) throw Error("gameui3: clearChoose needs setMultiChoose first");
    evAllCleared->dispatch();
    // The choice is taken out before the loop, because unselect may fire evOff and come back
    // through choose. That call then finds nothing to erase and cannot disturb the loop. The
    // clear() is needed since a moved-from vector has no promised content.
    auto chosen = std::move(choosed_);
    choosed_.clear();
    for (const auto& item : chosen)
        if (item->unselect) item->unselect();
}

void ListView::removeItems() {
    // Moved out first for the same reason as in clearChoose: code reached from remove() finds the
    // list already empty.
    auto items = std::move(listItems);
    listItems.clear();
    for (const auto& item : items)
        if (item->ccb) item->ccb->remove();
}

std::shared_ptr<ListView> newListView(const std::shared_ptr<host::Agent>& agent, Father father,
                                      std::size_t count, int line, int row, int reserve,
                                      ListView::ItemCreator onItemCreate) {
    // This is the box of the list widget itself. The items' places depend on the size later given
    // to setItemPosition.
    WidgetFields data;
    data.width = 12;
    data.height = 256;
    auto list = makeWidget<ListView>(agent, std::move(father), "gameui3.ListView", "default", data);
    list->createList(count, line, row, reserve, std::move(onItemCreate));
    return list;
}

// ---- scroll view

void ScrollView::prepare(BuildContext&) {
    // Swaps the given record for a private one whose only child is an empty node, which finish
    // then picks up as the scrolling container. Children in the given record are not carried over.
    // ccbData points into this object from here on, so own_ must stay in place as long as the
    // record is used.
    own_.type = ccbData->type;
    own_.name = ccbData->name;
    own_.data = ccbData->data;
    NodeRecord container;
    container.type = "gameui3.Node";
    container.data.relateAnchorx = -0.5;
    container.data.relateAnchory = -0.5;
    own_.childs = {container};
    ccbData = &own_;
}

void ScrollView::finish(BuildContext&) {
    // The content starts as large as the view, so setScroll finds nothing to scroll until
    // setContentSize gives a greater height.
    contentWidth = width;
    contentHeight = height;
    container = childs.empty() ? nullptr : childs.front();
}

// Scrolling down moves the container up, so the sign is turned: a container at y -120 means a
// value of 120.
double ScrollView::scrollValue() const { return container ? -container->y : 0; }

void ScrollView::setContentSize(std::optional<double> w, std::optional<double> h) {
    if (w) contentWidth = *w;
    if (h) contentHeight = *h;
    // The bar measures the view's height, the part in sight, against the height of the whole
    // content.
    if (scrollBar && scrollY) {
        scrollBar->setContainerLength(height);
        scrollBar->setLength(contentHeight);
    }
}

void ScrollView::setScrollBar(const std::shared_ptr<ScrollBar>& bar) {
    scrollBar = bar;
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(self());
    // A drag on the bar moves the container. The opposite way, setScroll's callback uses the bar's
    // setValue, which dispatches nothing, so the two cannot call each other in a loop.
    bar->evValueChanged->add([weak](double v) {
        if (auto view = weak.lock(); view && view->container) view->container->setPosition(std::nullopt, -v);
    });
    setScroll();
}

void ScrollView::setScroll() {
    // Content no taller than the view leaves no range to scroll, so no touch handling is set up.
    if (contentHeight - height <= 0) {
        logLine({"No Scroll", contentHeight, height});
        return;
    }
    auto tn = touchNode();
    if (!tn) return;
    // The touches of the view's own box (its anchor point is the node's origin).
    tn->withShape(
        ui::RectShape::newWithRect((-anchorx - 0.5) * width, (-anchory - 0.5) * height, width, height));
    std::weak_ptr<ScrollView> weak = std::static_pointer_cast<ScrollView>(self());
    ui::ScrollConfig c;
    c.axis = "y";
    c.rtAgent = rta.lock();
    c.getPosition = [weak] {
        auto view = weak.lock();
        return view ? view->scrollValue() : 0.0;
    };
    c.setPosition = [weak](double v) {
        auto view = weak.lock();
        if (!view) return;
        // The bar clamps the value for itself, while the container takes it as it comes. A value
        // past either end therefore shifts the content, but the thumb stays on the bar.
        if (view->scrollBar) view->scrollBar->setValue(v);
        if (view->container) view->container->setPosition(std::nullopt, -v);
    };
    c.minValue = 0;
    // Worked out once: content of 1000 in a view of 400 gives 600. A later setContentSize does not
    // reach this number, so set the content size before calling setScroll.
    c.maxValue = contentHeight - height;
    c.friction = 2000;
    c.pinGravity = 2000;
    c.pinFriction = 2000;
    c.maxVelocity = 2000;
    tn->catchScroll(std::move(c));
}

void ScrollView::setScissor(std::optional<double> x, std::optional<double> y, std::optional<double> w,
                            std::optional<double> h) {
    // By default the clip is the view's own box, measured from its anchor point: at width 200,
    // anchorx 0 puts the left edge at -100 and anchorx -0.5 puts it at 0.
    double rx = x.value_or((-anchorx - 0.5) * width), ry = y.value_or((-anchory - 0.5) * height);
    double rw = w.value_or(width), rh = h.value_or(height);
    // Makes room for the outer half of a bar centred on the right edge: width 200 with maxWidth 12
    // clips at 206. The bar must be set before this call to be counted.
    if (scrollY && scrollBar) rw += scrollBar->maxWidth / 2;
    if (!node) return;
    // host::Rect takes the four edges, RectShape a corner and a size, so the same box is written
    // in two ways.
    node->addEffect(std::make_shared<host::ScissorEffect>(host::Rect{rx, ry, rx + rw, ry + rh}));
    if (auto tn = touchNode()) tn->withScissor(ui::RectShape::newWithRect(rx, ry, rw, rh));
}

std::shared_ptr<ScrollView> newScrollView(const std::shared_ptr<host::Agent>& agent, Father father,
                                          const WidgetFields& args) {
    return makeWidget<ScrollView>(agent, std::move(father), "gameui3.ScrollView", "", args);
}

// ---- scroll bar

ScrollBarArgs ScrollBarArgs::defaults() {
    ScrollBarArgs a;
    a.fields.width = 12;
    a.fields.height = 256;
    a.texFrame = "res://res/ui/scroll_bar_frame.png";
    a.texFrameW = 12, a.texFrameH = 20;
    a.texContainer = "res://res/ui/scroll_bar.png";
    a.texW = 12, a.texH = 20;
    // Must be given, since finish takes a missing value as horizontal.
    a.vertical = true;
    return a;
}

void ScrollBar::finish(BuildContext&) {
    // A bar built from a document brings only fields, so they are copied into args. newScrollBar
    // has filled args already and sets fromArgs_ to keep them.
    if (!fromArgs_) args.fields = fields;
    value = args.value.value_or(0);
    length = args.length.value_or(1);
    // The thumb is sized in one of two ways: by containerLength, the part of `length` in sight, or
    // by ratio, a fixed share of the bar. A given containerLength wins. With neither, 0.5 against
    // the default length of 1 makes the thumb half as long as the bar.
    ratio = args.ratio;
    containerLength =
        args.containerLength ? args.containerLength : (ratio ? std::nullopt : std::optional(0.5));
    vertical = args.vertical.value_or(false);
    // The order matters: touch sizes fall back to the maximum sizes, and those to the widget's own
    // size.
    maxWidth = args.maxWidth.value_or(width);
    maxHeight = args.maxHeight.value_or(height);
    touchWidth = args.touchWidth.value_or(maxWidth);
    touchHeight = args.touchHeight.value_or(maxHeight);
}

double ScrollBar::thumbLength() const {
    double bar = barLength();
    if (!containerLength) return bar * ratio.value_or(0.1);
    // A bar of 200 with 400 of 1000 in sight gives a thumb of 80. A length of zero or less gives 0
    // and avoids the division.
    return length > 0 ? bar * *containerLength / length : 0;
}

double ScrollBar::thumbOffset() const {
    double bar = barLength();
    if (length <= 0) return 0;
    // In ratio mode the value runs up to the full length, so only the free part of the bar is
    // shared out: bar 200, thumb 20 and value equal to length give 180.
    if (!containerLength) return (bar - thumbLength()) * value / length;
    // Here the value ends at length - containerLength, so the whole bar is the scale: 200 * 600 /
    // 1000 = 120, and with the thumb of 80 that ends exactly at 200.
    return bar * value / length;
}

// Puts thumbPoint at the start of the bar, halfway across it, so that thumb offsets count from 0.
// It depends on the frame's anchor and size and must run again when either changes, as setAnchor
// and setSize do. A vertical bar 200 high with anchor (0, 0) gives (0, -100).
void ScrollBar::placeThumbPoint() {
    if (!thumbPoint) return;
    host::Vec2 a = frameNode->anchor();
    if (vertical)
        thumbPoint->setPosition(-a.x * width, (-a.y - 0.5) * height);
    else
        thumbPoint->setPosition((-a.x - 0.5) * width, -a.y * height);
}

void ScrollBar::updateThumb() {
    // The setters may be called before toNode has made the nodes; the values are kept and shown
    // once it runs.
    if (!node || !thumb) return;
    // The bar disappears while all the content fits. Otherwise the widget's own `visible` decides,
    // so a bar hidden by its owner does not come back when the length changes.
    bool whole = containerLength ? *containerLength >= length : ratio.value_or(0.1) >= 1;
    node->setVisible(!whole && visible);
    double len = std::max(0.0, thumbLength()), off = thumbOffset();
    if (vertical) {
        // Keeps the thumb's length above zero even when thumbLength gives 0.
        thumb->setSize(std::nullopt, std::max(len, 1e-6));
        thumbNode->setPosition(0, off);
    } else {
        thumb->setSize(std::max(len, 1e-6), std::nullopt);
        thumbNode->setPosition(off, 0);
    }
}

// Changes only the size across the bar, so the thumb length set by updateThumb is kept.
void ScrollBar::thicken(bool dragging) {
    if (!thumb || !frame) return;
    if (vertical) {
        double w = dragging ? maxWidth : width;
        thumb->setSize(w, std::nullopt);
        frame->setSize(w, std::nullopt);
    } else {
        double h = dragging ? maxHeight : height;
        thumb->setSize(std::nullopt, h);
        frame->setSize(std::nullopt, h);
    }
}

void ScrollBar::toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) {
    UIBase::toNode(selectors, agent);
    // The nodes form a chain: frameNode carries the background, thumbPoint marks the start of the
    // bar, and thumbNode slides along it. placeThumbPoint reads the frame's anchor, so that has to
    // be set before it runs.
    frameNode = node->newNode();
    frame = gfx::Scale9Sprite::create(toAbsUri(args.texFrame), positive(args.texFrameW),
                                      positive(args.texFrameH), width, height, cutsOf(args.insetFrame));
    frameNode->setPresentation(frame);
    if (anchorEnabled) frameNode->setAnchor(anchorx, anchory);
    thumbPoint = frameNode->newNode();
    placeThumbPoint();
    thumbNode = thumbPoint->newNode();
    thumb = gfx::Scale9Sprite::create(toAbsUri(args.texContainer), positive(args.texW), positive(args.texH),
                                      width, height, cutsOf(args.insetContainer));
    thumbNode->setPresentation(thumb);
    // Anchoring the thumb at its leading end makes its position equal to thumbOffset.
    if (vertical)
        thumbNode->setAnchor(0, -0.5);
    else
        thumbNode->setAnchor(-0.5, 0);
    updateThumb();

    // Registered on thumbPoint, not on thumbNode: it stands still during a drag, so positions
    // along the bar are not shifted by the thumb's own movement.
    auto tn = ui::gesture().registerNode(agent, thumbPoint);
    if (vertical)
        tn->withShape(ui::RectShape::newWithRect(-touchWidth / 2, 0, touchWidth, touchHeight));
    else
        tn->withShape(ui::RectShape::newWithRect(0, -touchHeight / 2, touchWidth, touchHeight));
    tn->catchDrag();
    std::weak_ptr<ScrollBar> weak = std::static_pointer_cast<ScrollBar>(self());
    tn->events().evDragBegin.add([weak](ui::TouchNode&, ui::TouchPoint&) {
        if (auto b = weak.lock()) b->thicken(true);
    });
    tn->events().evDragging.add([weak](ui::TouchNode&, ui::TouchPoint& p) {
        auto b = weak.lock();
        if (!b || !b->thumbPoint) return;
        host::Vec2 local = b->thumbPoint->screenToLocal({p.x, p.y});
        double along = b->vertical ? local.y : local.x;
        // The inverse of thumbOffset, so it has to make the same choice between the whole bar and
        // its free part.
        double travel = b->containerLength ? b->barLength() : b->barLength() - b->thumbLength();
        // A thumb that fills the bar has nowhere to go, and the division below needs a travel
        // above zero.
        if (travel <= 0) return;
        // Taking off half the thumb keeps its middle under the finger. With bar 200, thumb 80 and
        // length 1000, a touch at 140 gives (140 - 40) * 1000 / 200 = 500, which puts the thumb at
        // 100 to 180.
        b->setValue((along - b->thumbLength() / 2) * b->length / travel);
        // Sends the stored value, which setValue has clamped, and not the raw one.
        b->evValueChanged->dispatch(b->value);
    });
    tn->events().evDragEnd.add([weak](ui::TouchNode&, ui::TouchPoint&) {
        if (auto b = weak.lock()) b->thicken(false);
    });
}

void ScrollBar::setValue(std::optional<double> v) {
    // The greatest value depends on the mode: length 1000 with 400 in sight stops at 600, while in
    // ratio mode the value may reach the full length. thumbOffset relies on these limits.
    double top = containerLength ? length - *containerLength : length;
    value = clamp(v.value_or(0), 0, top);
    updateThumb();
}

void ScrollBar::setLength(std::optional<double> l) {
    length = l.value_or(1);
    updateThumb();
}

void ScrollBar::setContainerLength(std::optional<double> c) {
    containerLength = c.value_or(0.5);
    ratio.reset();
    updateThumb();
}

void ScrollBar::setContainerRatio(std::optional<double> r) {
    ratio = r.value_or(0.1);
    // This reset is what switches the mode. The other methods test containerLength first, so a
    // value left there would win over the ratio.
    containerLength.reset();
    updateThumb();
}

void ScrollBar::setAnchor(std::optional<double> ax, std::optional<double> ay) {
    if (!frameNode) return;
    host::Vec2 a = frameNode->anchor();
    // An axis that is not given keeps its present anchor.
    frameNode->setAnchor(ax.value_or(a.x), ay.value_or(a.y));
    placeThumbPoint();
}

void ScrollBar::setSize(std::optional<double> w, std::optional<double> h) {
    // Fills in a size only where none is set yet: a bar 12 wide stays 12 after setSize(20, 300).
    if (w && width <= 0) width = *w;
    if (h && height <= 0) height = *h;
    if (frame) frame->setSize(width, height);
    placeThumbPoint();
    updateThumb();
}

std::shared_ptr<ScrollBar> newScrollBar(const std::shared_ptr<host::Agent>& agent, Father father,
                                        const ScrollBarArgs& args) {
    return makeWidget<ScrollBar>(agent, std::move(father), "gameui3.ScrollBar", "default", args.fields,
                                 std::function<void(ScrollBar&)>([&args](ScrollBar& b) {
                                     // args is captured by reference, which holds because
                                     // makeWidget runs this before it returns.
                                     b.args = args;
                                     b.fromArgs_ = true;
                                 }));
}

std::shared_ptr<ScrollView> newScrollViewWithBar(const std::shared_ptr<host::Agent>& agent, Father father,
                                                 const WidgetFields& args, ScrollBarArgs scrollBarData) {
    auto view = newScrollView(agent, std::move(father), args);
    // scrollBarData is a copy, so the changes here do not reach the caller's data. A height the
    // caller gave is kept.
    if (!scrollBarData.fields.height) scrollBarData.fields.height = view->height;
    scrollBarData.fields.relateAnchorx = 0.5;
    scrollBarData.fields.anchory = -0.5;
    logLine({"ret.width", view->width});
    // With the view as a widget father, the bar enters its childs and is removed along with it.
    // The container was picked in finish, so the added child does not affect it.
    auto bar = newScrollBar(agent, view, scrollBarData);
    bar->setPosition(0, 0);
    bar->setValue(0);
    // Puts the bar's origin at the middle of its top end, and moves the thumb's starting point
    // along with it.
    bar->setAnchor(0, -0.5);
    // The content is still as high as the view here, so the setScroll inside sets up no scrolling.
    // Call setContentSize and then setScroll once the real height is known.
    view->setScrollBar(bar);
    return view;
}

}  // namespace velm::gameui3
