// The superseded entry of the layout toolkit (version 30000): screens built from widget records
// held in memory or in a data file, document roots as plain nodes, a moving base for relative
// names and a cache that holds its records weakly. Nothing in the game uses it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "velm/gameui3/gameui3.h"

namespace velm::gameui3::old {

/// The toolkit version this interface reports (`_GAME_UI_VER`).
inline constexpr int kVersion = 30000;

/// Sets `_GAME_UI_VER` to 30000; the base of `toAbsolute` starts at "res://data/ui".
void load();

/// An absolute URI is returned as it is and its folder becomes the base; any other name is
/// returned as base + "/" + name.
std::string toAbsolute(std::string_view uri);

struct LoadHandle {
    std::string uri;
    bool isLoaded() const { return true; }
};
/// Converts the document and caches it (weakly: a record nothing else holds is read again on
/// its next use).
LoadHandle loadCCBFile(std::string_view uri);
LayoutRecordPtr loadFromCache(std::string_view uri);

/// A widget of a record: "CCBRoot" records are nested documents (their `uri`, else their data's
/// `uri`), built as plain nodes named "ccb_" + uri at the record's x and y.
WidgetPtr createNode(std::variant<WidgetPtr, FatherRecordPtr> father, const NodeRecord& record,
                     BuildContext& ctx, LayoutRecordPtr owner);

/// A screen built by `create`: its stage, the maps, and `remove` (every widget, then the stage
/// emptied).
struct Screen {
    std::shared_ptr<host::Stage2D> stage;
    std::shared_ptr<Symbols> symbols;
    std::shared_ptr<Selectors> selectors;
    std::function<void()> remove;
};
/// Builds the widget records on a new stage, under a root entered in the symbols as "root".
Screen create(std::vector<NodeRecord> records, const std::shared_ptr<host::Agent>& agent,
              std::shared_ptr<Symbols> symbols = nullptr, std::shared_ptr<Selectors> selectors = nullptr);
/// The same from a file of records: read by the data-only reader (never run), it must give a
/// list of widget records. Relative resource names resolve against the global `BASE_DATA_UI_URI`
/// when it is set, else against the file's folder.
Screen create(std::string_view recordsUri, const std::shared_ptr<host::Agent>& agent,
              std::shared_ptr<Symbols> symbols = nullptr, std::shared_ptr<Selectors> selectors = nullptr);

/// A document built by `createWithCCB`: the node it was built on (not the document widget), the
/// maps, and `remove` (the document widget, then the node emptied).
struct Built {
    std::shared_ptr<host::Node> node;
    std::shared_ptr<Symbols> symbols;
    std::shared_ptr<Selectors> selectors;
    WidgetPtr document;
    std::function<void()> remove;
};
/// Builds the document at `uri` on `fatherNode` (a new stage when null) as a plain node named
/// "ccbroot". Each build takes its root's position, name and visibility from its own arguments;
/// the cached record is never changed.
Built createWithCCB(std::shared_ptr<host::Node> fatherNode, std::string_view uri,
                    const std::shared_ptr<host::Agent>& agent, std::shared_ptr<Symbols> symbols = nullptr,
                    std::shared_ptr<Selectors> selectors = nullptr, LayoutArgs args = {});

/// `newCCB` and `newCCBWithData` of the current entry, without arguments and without the button
/// pass.
LayoutResult newCCB(const std::shared_ptr<host::Agent>& agent, LayoutFather father, std::string_view uri,
                    std::shared_ptr<Symbols> symbols = nullptr,
                    std::shared_ptr<Selectors> selectors = nullptr);
LayoutResult newCCBWithData(const std::shared_ptr<host::Agent>& agent, LayoutFather father,
                            LayoutRecordPtr record, std::shared_ptr<Symbols> symbols = nullptr,
                            std::shared_ptr<Selectors> selectors = nullptr);

}  // namespace velm::gameui3::old
