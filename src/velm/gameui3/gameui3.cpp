// The layout toolkit's entry: builds, the record cache, measuring and binding aids.
#include "velm/gameui3/gameui3.h"

#include <unordered_map>

#include "host/console.h"
#include "host/display.h"
#include "host/texture.h"
#include "velm/gameui3/looks.h"
#include "velm/runtime/context.h"
#include "velm/runtime/stdlib_ex.h"

namespace velm::gameui3 {

namespace {

// The converted records and the content size taken when the toolkit is first used, in the
// library context.
struct Toolkit {
    /// The module's globals: its version, the symbol listing's switch, the log hooks and the
    /// content size.
    Toolkit() {
        GlobalAlertExemption exempt;
        setGlobal("_GAME_UI_VER", kVersion);
        setGlobal("_GAME_UI_SHOW_SYMBOLS", true);
        // Arguments are joined by tabs, with none before the first: "a" and "b" print as "a\tb". A
        // call without arguments prints an empty line.
        setGlobal("gameui3Log", Value::function([](const Values& args) {
                      std::string line;
                      for (std::size_t i = 0; i < args.size(); ++i)
                          line += (i ? "\t" : "") + args[i].toString();
                      host::print(line);
                      return Values{};
                  }));
        setGlobal("gameui3LogTable", Value::function([](const Values& args) {
                      Value level = args.size() > 1 ? args[1] : Value();
                      // The level falls back to 6 when the second argument is absent or no number;
                      // without any argument a nil is printed.
                      printTable(args.empty() ? Value() : args[0],
                                 level.isNumber() ? static_cast<int>(level.asNumber()) : 6);
                      return Values{};
                  }));
        // The member initialisers below run before the constructor body, so both sizes are already
        // set here although they are declared further down.
        setGlobal("cWidth", contentWidth);
        setGlobal("cHeight", contentHeight);
    }
    // Keyed by the uri text exactly as given, so two spellings of one document are converted and
    // kept separately.
    std::unordered_map<std::string, LayoutRecordPtr> cache;
    /// Pixel sizes of the pictures measured so far: the resources never change while the
    /// program runs, and measuring decodes the whole picture.
    std::unordered_map<std::string, std::pair<double, double>> imageSizes;
    std::size_t conversions = 0;
    // Read once at construction; a later change of the display's size does not reach this value or
    // the global.
    double contentWidth = host::display().contentWidth();
    double contentHeight = host::display().contentHeight();
};

Toolkit& toolkit() { return context().states.get<Toolkit>(); }

// The common tail of both builds. toNode has to come first because it fills the selectors that
// Special then receives.
LayoutResult finishBuild(const std::shared_ptr<host::Agent>& agent, const std::shared_ptr<CCB>& ccb,
                         std::shared_ptr<Symbols> symbols, std::shared_ptr<Selectors> selectors) {
    ccb->toNode(*selectors, agent);
    Special(*ccb, symbols, *selectors);
    // The maps are moved only now, after both steps above have used them.
    return {ccb, std::move(symbols), std::move(selectors)};
}

}  // namespace

LayoutResult newCCB(const std::shared_ptr<host::Agent>& agent, LayoutFather father, std::string_view uri,
                    std::shared_ptr<Symbols> symbols, std::shared_ptr<Selectors> selectors, LayoutArgs args) {
    // Called for its effect: it makes sure the toolkit state, and with it the globals, exists
    // before any widget is built.
    toolkit();
    // A map passed in is shared, not copied, so the caller's map and the one in the result are the
    // same object.
    if (!symbols) symbols = std::make_shared<Symbols>();
    if (!selectors) selectors = std::make_shared<Selectors>();
    // The cast is unchecked: whatever is registered under "gameui3.CCB" must really be a CCB.
    auto ccb = std::static_pointer_cast<CCB>(widgetTypes().make("gameui3.CCB"));
    // The context takes its own copy of the symbols pointer, which leaves `symbols` valid for
    // finishBuild.
    BuildContext ctx{symbols, {}, {}};
    ccb->initWithUri(std::move(father), std::string(uri), ctx, std::move(args));
    return finishBuild(agent, ccb, std::move(symbols), std::move(selectors));
}

// Follows the same steps as newCCB, except that the widget is initialised from the given record
// instead of a uri.
LayoutResult newCCBWithData(const std::shared_ptr<host::Agent>& agent, LayoutFather father,
                            LayoutRecordPtr record, std::shared_ptr<Symbols> symbols,
                            std::shared_ptr<Selectors> selectors, LayoutArgs args) {
    toolkit();
    if (!symbols) symbols = std::make_shared<Symbols>();
    if (!selectors) selectors = std::make_shared<Selectors>();
    auto ccb = std::static_pointer_cast<CCB>(widgetTypes().make("gameui3.CCB"));
    BuildContext ctx{symbols, {}, {}};
    ccb->initWithRecord(std::move(father), std::move(record), ctx, std::move(args));
    return finishBuild(agent, ccb, std::move(symbols), std::move(selectors));
}

LayoutResult createWithCCB(LayoutFather father, std::string_view uri,
                           const std::shared_ptr<host::Agent>& agent, std::shared_ptr<Symbols> symbols,
                           std::shared_ptr<Selectors> selectors, LayoutArgs args) {
    return newCCB(agent, std::move(father), uri, std::move(symbols), std::move(selectors), std::move(args));
}

LoadHandle loadCCBFile(std::string_view uri) {
    auto& t = toolkit();
    Conversion c = convertCCBToVelmUI(uri);
    // Counted only once the conversion has returned. If it throws, the counter and any earlier
    // cache entry stay as they were.
    ++t.conversions;
    if (switches().debug) {
        host::print("------------Converted CCB Data-------------");
        outTable(toValue(*c.record), 10);
        host::print("-------------------------------------------");
    }
    // This swaps the pointer in the cache and does not alter the old record, so holders of that
    // one are unaffected.
    t.cache[std::string(uri)] = c.record;
    return {std::string(uri), std::move(c.resList)};
}

LayoutRecordPtr loadFromCache(std::string_view uri) {
    auto& t = toolkit();
    if (auto it = t.cache.find(std::string(uri)); it != t.cache.end()) return it->second;
    loadCCBFile(uri);
    // loadCCBFile has just stored the record under this same key, so at() finds it.
    return t.cache.at(std::string(uri));
}

std::size_t conversionCount() { return toolkit().conversions; }

// The host texture is loaded only on a miss; after that the size comes from the map.
std::pair<double, double> getImageSize(std::string_view uri) {
    auto& sizes = toolkit().imageSizes;
    if (auto it = sizes.find(std::string(uri)); it != sizes.end()) return it->second;
    auto texture = host::Texture::fromUri(uri);
    // A failed read is not remembered, so the next call for this uri tries again.
    if (!texture->ready()) return {0, 0};
    std::pair<double, double> size{static_cast<double>(texture->width()),
                                   static_cast<double>(texture->height())};
    sizes.emplace(std::string(uri), size);
    return size;
}

std::pair<double, double> getAniSize(std::string_view uri, std::string_view action, double fps, int flag) {
    host::Vec2 size = animationOf(uri, fps, flag)->getSize(action);
    return {size.x, size.y};
}

// Handlers whose key has no selector, or a null one, are skipped silently.
void addListeners(Selectors& selectors, const Handlers& handlers) {
    for (const auto& [key, handler] : handlers)
        if (auto it = selectors.find(key); it != selectors.end() && it->second) it->second->add(handler);
}

void addDefaultListener(Selectors& selectors) {
    // The key is copied into the listener, which may run long after this loop, and even after the
    // map is gone.
    for (const auto& [key, dispatcher] : selectors)
        if (dispatcher) dispatcher->add([key = key](const Values&) { host::print(key + " has dispatched"); });
}

void showSymbols(const Symbols& symbols) {
    // The toolkit must exist before the switch is read, since its constructor is what sets that
    // global.
    toolkit();
    if (!getGlobal("_GAME_UI_SHOW_SYMBOLS").truthy()) return;
    host::print("START PRINT SYMBOLS:");
    for (const auto& [key, widget] : symbols)
        host::print("\t" + key + "\t=\t" + (widget ? widget->toString() : "nil"));
    host::print("END-----------------");
}

void logLine(const Values& args) {
    toolkit();
    // The global is looked up on every call, so a replaced hook takes effect from the next line
    // logged.
    if (Value hook = getGlobal("gameui3Log"); hook.isFunction()) hook.call(args);
}

// Gives the stored size, so assigning to the global `cWidth` does not change this result.
double cWidth() { return toolkit().contentWidth; }
double cHeight() { return toolkit().contentHeight; }

}  // namespace velm::gameui3
