// The constructors of the library's presentations by name, and the textured-rectangle primitive.
#include "velm/gfx/primitives/presentations.h"

#include "velm/gfx/primitives/bar_progress.h"
#include "velm/gfx/primitives/cycled_scroll.h"
#include "velm/gfx/primitives/disc.h"
#include "velm/gfx/primitives/presentation_args.h"
#include "velm/gfx/primitives/progress_bar.h"
#include "velm/gfx/primitives/rect.h"
#include "velm/gfx/primitives/scale9.h"
#include "velm/gfx/primitives/wheel_progress.h"

namespace velm::gfx {

// Maps constructor names to factories, so that presentations can be made from a list of untyped
// arguments. Registration only stores lambdas; when one is called it wraps the arguments in Args
// under the constructor's full name, which error messages quote, fills in defaults and calls the
// typed factory. Arguments without a default here are passed on as optionals, leaving the factory
// to decide what absence means.
void drawRectWithTexture(host::DrawContext& dc, const std::shared_ptr<host::Texture>& texture, double l,
                         double t, double r, double b, double tl, double tt, double tr, double tb) {
    dc.texturedRect(texture, {l, t, r, b}, {tl, tt, tr, tb});
}

namespace {

using host::PresentationArgs;
using Made = std::shared_ptr<host::Presentation>;
using detail::Args;

// Reads four consecutive arguments starting at i; an absent one stays empty instead of becoming 0.
Scale9Cuts cutsAt(const Args& a, std::size_t i) {
    return {a.number(i), a.number(i + 1), a.number(i + 2), a.number(i + 3)};
}

// Registers the plain and the textured constructor of a bar class; Bar must offer create,
// newWithTexture and setAnchor with matching parameters.
template <class Bar>
void addBar(host::PresentationRegistry& registry, const char* name) {
    // For "ProgressBar" these are "newProgressBar" and "newProgressBarWithTexture".
    std::string plain = std::string("new") + name, textured = plain + "WithTexture";
    // The name is captured by value because the lambda outlives this call, and Args keeps only a
    // view of it.
    registry.add(name, "", [plain](const PresentationArgs& args) -> Made {
        Args a(plain, args);
        auto bar = Bar::create(a.number(0).value_or(0), a.number(1).value_or(1), a.number(2).value_or(64),
                               a.number(3).value_or(16));
        // The anchor is touched only when at least one coordinate is given; the other then becomes
        // 0. With neither, the bar keeps the anchor it was created with.
        if (a.number(4) || a.number(5)) bar->setAnchor(a.number(4).value_or(0), a.number(5).value_or(0));
        return bar;
    });
    registry.add(name, "WithTexture", [textured](const PresentationArgs& args) -> Made {
        Args a(textured, args);
        // Arguments 4 and 5 have no default here, unlike the plain form's sizes, so the class can
        // tell that they were left out.
        auto bar = Bar::newWithTexture(a.texture(0), a.rect(1), a.number(2).value_or(0),
                                       a.number(3).value_or(1), a.number(4), a.number(5));
        if (a.number(6) || a.number(7)) bar->setAnchor(a.number(6).value_or(0), a.number(7).value_or(0));
        return bar;
    });
}

}  // namespace

void registerPresentations(host::PresentationRegistry& registry) {
    registry.add("Rect", "", [](const PresentationArgs& args) -> Made {
        Args a("newRect", args);
        // C++ does not fix the order in which function arguments are evaluated, so with several
        // bad arguments the one named in the error may vary.
        return Rect::create(a.number(0).value_or(0), a.number(1).value_or(0), a.number(2).value_or(0),
                            a.number(3).value_or(0), a.boolean(4).value_or(true));
    });
    registry.add("Rect", "WithSize", [](const PresentationArgs& args) -> Made {
        Args a("newRectWithSize", args);
        return Rect::newWithSize(a.number(0).value_or(0), a.number(1).value_or(0),
                                 a.boolean(2).value_or(true));
    });
    addBar<ProgressBar>(registry, "ProgressBar");
    addBar<ProgressBar1>(registry, "ProgressBar1");
    registry.add("CycledScroll", "", [](const PresentationArgs& args) -> Made {
        Args a("newCycledScroll", args);
        // A missing agent arrives as null and is refused by create, after the texture has been
        // made ready.
        return CycledScroll::create(a.agent(0), a.texture(1), a.number(2).value_or(0),
                                    a.number(3).value_or(0), a.number(4).value_or(0),
                                    a.number(5).value_or(0));
    });
    registry.add("Scale9Sprite", "", [](const PresentationArgs& args) -> Made {
        Args a("newScale9Sprite", args);
        // The texture URI is used as given, whereas Scale9 below resolves it. Arguments 1 to 4
        // come first and the cuts take 5 to 8.
        return Scale9Sprite::create(a.texture(0), a.number(1), a.number(2), a.number(3), a.number(4),
                                    cutsAt(a, 5));
    });
    registry.add("Scale9", "", [](const PresentationArgs& args) -> Made {
        Args a("newScale9", args);
        return Scale9::create(a.texture(0, true), a.number(1), a.number(2), a.number(3), a.number(4),
                              cutsAt(a, 5));
    });
    registry.add("WheelProgress", "", [](const PresentationArgs& args) -> Made {
        Args a("newWheelProgress", args);
        return WheelProgress::create(a.texture(0, true), a.number(1), a.number(2).value_or(1));
    });
    registry.add("BarProgress", "", [](const PresentationArgs& args) -> Made {
        Args a("newBarProgress", args);
        // The size stays optional so that create can raise its own message when it is missing; a
        // missing value shows the full bar.
        return BarProgress::create(a.texture(0, true), a.number(1), a.number(2).value_or(0),
                                   a.text(3).value_or("right"), a.number(4).value_or(1));
    });
    registry.add("Circle", "", [](const PresentationArgs& args) -> Made {
        Args a("newCircle", args);
        // Without argument 4 the texture radius follows the radius, so the texture appears at its
        // own scale.
        return Disc::create(a.texture(0), a.number(1).value_or(0), a.number(2).value_or(0),
                            a.number(3).value_or(0), a.number(4));
    });
}

}  // namespace velm::gfx
