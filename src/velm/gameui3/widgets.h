// The toolkit's widget classes: pictures, labels, layers, nine-slice images, particle emitters,
// pop-up layers, three-state buttons and switches.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/presentation.h"
#include "velm/gameui3/widget.h"
#include "velm/gfx/particle.h"
#include "velm/gfx/sprite.h"
#include "velm/gfx/text/font.h"
#include "velm/gfx/text/text.h"
#include "velm/ui/shapes.h"

namespace velm::ui {
struct TapInfo;
}

namespace velm::gameui3 {

/// `gameui3.Image`: one image file at its own size.
class Image final : public UIBase {
public:
    void toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) override;
    std::vector<double> color;

protected:
    void prepare(BuildContext&) override;
    void finish(BuildContext&) override;
};

/// `gameui3.Sprite`: a frame of a sprite sheet, or an action of one played on the agent.
class Sprite final : public UIBase {
public:
    void toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) override;
    std::vector<double> color;
    std::shared_ptr<velm::Sprite> sprite;

protected:
    void prepare(BuildContext&) override;
    void finish(BuildContext&) override;
};

/// `gameui3.Label` (bitmap or TrueType text) and the older bitmap text `gameui3.Lable`.
class Label : public UIBase {
public:
    void toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) override;
    /// Shows any value by its text form; nothing shows the empty text.
    void setText(const Value& text);
    void setFont(std::shared_ptr<FontRenderer> font);
    velm::Text* text() const;
    std::vector<double> color;
};
class Lable final : public Label {
public:
    void toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) override;
};

/// `gameui3.Layer`: a container that fills its box with its colour when it has one.
class Layer final : public UIBase {
public:
    void toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) override;
    /// Plays no trailer and never calls back.
    void playTrailer(std::function<void()> callback);
    std::optional<std::vector<double>> color;

protected:
    void finish(BuildContext&) override;
};

/// `gameui3.Scale9Sprite`: an image file stretched to the widget's size by nine-slice scaling.
class Scale9Sprite final : public UIBase {
public:
    void toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) override;
    double textureWidth = 0, textureHeight = 0;
    std::string image;

protected:
    void prepare(BuildContext&) override;
};

/// `gameui3.ParticleEmitter`: an emitter made on the node's stage at the node's world position.
class ParticleEmitter final : public UIBase {
public:
    void toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) override;
    std::shared_ptr<ParticleEmit> emit;
};

/// `gameui3.PopupLayer`: a container shown with a pop and hidden with the reverse pop.
class PopupLayer final : public UIBase {
public:
    void popup(double time);
    void popdown(double time);
};

/// `gameui3.Button3State`: normal, selected and disabled looks over a tap rectangle.
class Button3State final : public UIBase {
public:
    Button3State();
    void toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) override;
    void setNormal();
    void setSelected();
    void setEnabled(bool flag);
    void setDisabled();
    void remove() override;
    bool isEnabled() const { return enabled; }

    bool enabled = false;
    std::optional<double> downScale;
    std::shared_ptr<host::Presentation> pssNormal, pssSelected, pssDisabled;
    std::shared_ptr<velm::Sprite> single;  // one sprite for every look of a single sheet
    DispatcherPtr evTapped = std::make_shared<Dispatcher>();
    DispatcherPtr evDisabledTouch = std::make_shared<Dispatcher>();
    std::weak_ptr<ui::TouchNode> uiNode;
    std::shared_ptr<ui::Shape> shape;
    // The button pass's state ("btt_" selectors only).
    bool specialButton = false;
    std::weak_ptr<Symbols> symbolTable;

protected:
    void prepare(BuildContext&) override;
    void finish(BuildContext&) override;

private:
    enum class Look { normal, selected, disabled };
    void showLook(Look look);
    void plainNormal();
    void plainSelected();
    void plainEnabled(bool flag);
    void plainDisabledLook();
    void selectorBrightness(float v);
    void onTap(const ui::TapInfo& tap);
};

/// `gameui3.ButtonSwitch`: an on/off switch with five looks.
class ButtonSwitch final : public UIBase {
public:
    ButtonSwitch();
    void toNode(Selectors& selectors, const std::shared_ptr<host::Agent>& agent) override;
    void setNormal();
    void setSelected();
    /// Fires `evOn` or `evOff` when the state changes; absent flips it. Only while enabled.
    void changeState(std::optional<bool> flag = std::nullopt);
    /// Only while enabled; no event, no look.
    void setState(bool flag);
    bool getState() const { return state; }
    void setEnabled(bool flag);
    void setAuto(std::optional<bool> flag = std::nullopt) { autoLook = flag.value_or(true); }
    void remove() override;

    bool state = false, enabled = true, autoLook = true;
    std::string disabledLook;
    DispatcherPtr evOn = std::make_shared<Dispatcher>();
    DispatcherPtr evOff = std::make_shared<Dispatcher>();
    DispatcherPtr evDisabledTouch = std::make_shared<Dispatcher>();
    std::shared_ptr<host::Presentation> pssNormalOn, pssSelectedOn, pssNormalOff, pssSelectedOff, pssDisabled;
    std::weak_ptr<ui::TouchNode> uiNode;
    std::shared_ptr<ui::Shape> shape;

protected:
    void prepare(BuildContext&) override;
    void finish(BuildContext&) override;

private:
    void show(const std::shared_ptr<host::Presentation>& look);
};

/// The tap position record of dispatcher arguments: {rawx, rawy, x, y}.
Value tapRecord(const ui::TapInfo& tap);

}  // namespace velm::gameui3
