// `gameui3.BarView` (a progress bar with a frame, a skin and a colour that runs from empty to full),
// `gameui3.ScreenMask` (a widget that takes every tap and drag) and `SimpleDialog` (a widget shown
// as a dialog whose layout selectors feed dialog events while it is open).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/signal.h"
#include "velm/gameui3/lists.h"
#include "velm/gameui3/widget.h"

namespace velm::gfx {
class ProgressBar;
}

namespace velm::gameui3 {

/// A bar view's own record data, besides its geometry.
struct BarViewArgs {
    WidgetFields fields;  // width and height are the bar's size
    double value = 0;
    double length = 1;
    std::optional<std::vector<double>> colorMin, colorMax;  // red, green, blue in 0..1
    std::optional<std::vector<double>> color;               // when not both of the above
    std::optional<std::vector<double>> colorContainer;      // the frame
    bool vertical = false;
    /// Images of the bar, the frame and the skin: URIs, or frame names of the sheet `sets`.
    std::optional<std::string> bar, container, skin, sets;

    /// The default record: 36 by 4, 64 above its reference point, red when empty, green when
    /// full, on a black frame.
    static BarViewArgs defaults();
};

/// `gameui3.BarView`. Its nodes, drawn in this order: the frame (an image, a rectangle of the
/// frame colour 2 larger than the bar, or nothing), the bar (a progress bar, or an image shown
/// up to value / length of its width or, vertical, of its height from the bottom) and the skin.
/// A vertical bar fills from the bottom up.
class BarView final : public UIBase {
public:
    /// A bar of the images `uriBar` and `uriContainer`.
    static std::shared_ptr<BarView> newWithImage(Father father, const std::string& uriBar,
                                                 const std::string& uriContainer, double width,
                                                 double height);
    /// A coloured bar; `colorMax` defaults to `colorMin`.
    static std::shared_ptr<BarView> newWithColor(Father father, std::vector<double> colorMin,
                                                 std::optional<std::vector<double>> colorMax,
                                                 std::optional<std::vector<double>> colorContainer,
                                                 double width, double height);
    /// A bar of three frames of a sprite sheet.
    static std::shared_ptr<BarView> newWithSheet(Father father, const std::string& sheet,
                                                 std::optional<std::string> skin,
                                                 std::optional<std::string> bar,
                                                 std::optional<std::string> container, double width,
                                                 double height);
    /// A bar from `args` (the default record when none is given).
    static std::shared_ptr<BarView> newWithData(Father father,
                                                const BarViewArgs& args = BarViewArgs::defaults());

    void toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) override;
    /// Raises "length of ProgressBar CANNOT be zero!" for a length of 0.
    void setValue(double value);
    double getValue() const;
    void setLength(double length);
    double getLength() const;
    /// With both colorMin and colorMax, each channel runs from min to max with value / length;
    /// otherwise `color`, else white.
    std::vector<double> getColor() const;
    /// Moves the three nodes to (−ax × width, −ay × height).
    void setAnchor(double ax, double ay);

    BarViewArgs args;
    std::shared_ptr<host::Node> containerNode, barNode, skinNode;
    std::shared_ptr<gfx::ProgressBar> progress;  // absent when the bar is an image

protected:
    void finish(BuildContext&) override;

private:
    void refresh();
    bool vertical() const;
    bool fromArgs_ = false;
    std::shared_ptr<host::ScissorEffect> clip_;
};

/// `gameui3.ScreenMask`: every tap and every drag that reaches it stops there. Its tap event is
/// published under its `selector`, else its name + "_evTapped".
class ScreenMask final : public UIBase {
public:
    void toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) override;
    DispatcherPtr evTapped = std::make_shared<Dispatcher>();
};

/// A built widget shown and hidden as a dialog. `addSelector` forwards a layout selector to a
/// dialog event (without arguments) until `close`, which also drops every listener of the
/// dialog's events; add them again after the next `start`.
class SimpleDialog {
public:
    explicit SimpleDialog(WidgetPtr widget);
    /// Makes `events[evName]` (replacing one of that name) and forwards `selector` to it.
    host::Signal<>& addSelector(const DispatcherPtr& selector, const std::string& evName);
    void start();
    void close();

    WidgetPtr uiNode;
    std::weak_ptr<host::Agent> rta;
    std::shared_ptr<ui::TouchNode> _ui;
    std::map<std::string, std::shared_ptr<host::Signal<>>> events;

private:
    struct Registration {
        DispatcherPtr selector;
        host::ListenerId listener;
        std::shared_ptr<host::Signal<>> event;
    };
    std::vector<Registration> selectors_;
};

}  // namespace velm::gameui3
