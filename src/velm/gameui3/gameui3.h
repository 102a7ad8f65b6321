// The layout toolkit's entry: layout builds, the converted-record cache, measuring, binding aids.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "velm/gameui3/ccb.h"
#include "velm/gameui3/ccb_converter.h"
#include "velm/gameui3/layout_record.h"
#include "velm/gameui3/widget.h"

namespace velm::gameui3 {

/// The toolkit version the module publishes as `_GAME_UI_VER` when it is first used (beside
/// `_GAME_UI_SHOW_SYMBOLS` = true).
inline constexpr int kVersion = 30001;

/// The three results of a layout build.
struct LayoutResult {
    std::shared_ptr<CCB> ccb;
    std::shared_ptr<Symbols> symbols;
    std::shared_ptr<Selectors> selectors;
};

/// Builds the layout of the document at `uri`: constructs the widget tree (named widgets enter
/// `symbols`), makes the display and touch nodes under `agent` (buttons and switches enter
/// `selectors`), then runs the button pass. Absent maps are made fresh; given ones are filled.
LayoutResult newCCB(const std::shared_ptr<host::Agent>& agent, LayoutFather father, std::string_view uri,
                    std::shared_ptr<Symbols> symbols = nullptr,
                    std::shared_ptr<Selectors> selectors = nullptr, LayoutArgs args = {});
/// The same from a converted record at hand.
LayoutResult newCCBWithData(const std::shared_ptr<host::Agent>& agent, LayoutFather father,
                            LayoutRecordPtr record, std::shared_ptr<Symbols> symbols = nullptr,
                            std::shared_ptr<Selectors> selectors = nullptr, LayoutArgs args = {});
/// `newCCB` with the agent in third place.
LayoutResult createWithCCB(LayoutFather father, std::string_view uri,
                           const std::shared_ptr<host::Agent>& agent,
                           std::shared_ptr<Symbols> symbols = nullptr,
                           std::shared_ptr<Selectors> selectors = nullptr, LayoutArgs args = {});

/// The handle `loadCCBFile` gives, shaped like the host's resource handles.
struct LoadHandle {
    std::string uri;
    std::optional<ResList> resList;
    bool isLoaded() const { return true; }
};
/// Converts the document afresh and caches the record under `uri` as given, replacing an
/// earlier entry (layouts built before keep the record they were built from).
LoadHandle loadCCBFile(std::string_view uri);
/// The cached record of `uri`, converting it on a miss. A failed conversion caches nothing.
LayoutRecordPtr loadFromCache(std::string_view uri);
/// Number of conversions so far (tests).
std::size_t conversionCount();

/// Pixel size of the image at `uri` (0 by 0 for one that cannot be read); a size once read is
/// remembered for the library context.
std::pair<double, double> getImageSize(std::string_view uri);
/// Size of the frame `action` in the sheet at `uri` loaded with `flag` (the first frame in name
/// order for a name that is no frame).
std::pair<double, double> getAniSize(std::string_view uri, std::string_view action, double fps = 0,
                                     int flag = 0);

using Handlers = std::map<std::string, std::function<void(const Values&)>>;
/// For every key in both maps, adds the handler to the dispatcher.
void addListeners(Selectors& selectors, const Handlers& handlers);
/// Adds to every dispatcher a listener printing its key and "has dispatched".
void addDefaultListener(Selectors& selectors);
/// While `_GAME_UI_SHOW_SYMBOLS` is true, prints the symbols one level deep.
void showSymbols(const Symbols& symbols);

/// Logs through the global `gameui3Log`, which the toolkit sets to a printer of its arguments'
/// text forms separated by tabs (beside `gameui3LogTable`, a `printTable`). The list widgets log
/// this way, so a program that replaces the global redirects or silences them; when it holds
/// no function nothing is logged.
void logLine(const Values& args);

/// The display's content width and height when the toolkit was first used (also published as
/// the globals `cWidth` and `cHeight`).
double cWidth();
double cHeight();

/// Installs `newCCB` as the keyframe player's layout builder (start-up calls it once).
void installLayoutBuilder();

/// The button pass, run as the last step of every build.
void Special(CCB& ccb, const std::shared_ptr<Symbols>& symbols, Selectors& selectors);

}  // namespace velm::gameui3
