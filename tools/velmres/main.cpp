// velmres: `velmres dump FILE` prints a resource readably; `velmres check [ROOT]` checks a pack.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue.h"
#include "game/services/guide/guide_ids.h"
#include "game/services/resource_uris.h"
#include "inspect.h"

// Runs one of two commands, chosen by the first argument, and turns the outcome into an exit code:
// 0 for success, 1 for a file or pack that fails, 2 for a command line it can't use. A dump reads
// one file whole and prints its description as JSON. A check gathers its findings in one report,
// which successive checks add to and whose ok() decides the exit code at the end. With a part
// other than the first, it stops after the file checks.
int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "dump" && argc == 3) {
        std::ifstream in(argv[2], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "velmres: cannot open %s\n", argv[2]);
            return 1;
        }
        std::ostringstream s;
        s << in.rdbuf();
        std::string error;
        auto j = velmres::describe(argv[2], s.str(), &error);
        if (!j) {
            std::fprintf(stderr, "velmres: %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        // The replace handler puts U+FFFD in place of invalid UTF-8; with the default handler,
        // dump would throw on a string holding such bytes.
        std::cout << j->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return 0;
    }
    if (command == "check") {
        bool strict = false, usage = false;
        // Without --part this stays index 0 of 1, so a plain check reads every file and also runs
        // the whole-pack checks below.
        velmres::CheckPart part;
        std::optional<std::string> root;
        std::string layouts = VELMRES_LAYOUT_LIST;
        for (int i = 2; i < argc; ++i) {
            std::string arg = argv[i];
            if (arg == "--catalogue-strict")
                strict = true;
            else if (arg == "--layouts" && i + 1 < argc)
                layouts = argv[++i];
            else if (arg == "--part" && i + 1 < argc) {
                // The argument counts from 1 and the part from 0: "3/4" becomes index 2 of count
                // 4.
                auto parsed = velmres::parseCheckPart(argv[++i]);
                if (!parsed) {
                    std::fprintf(stderr, "velmres: --part needs I/N, I from 1 to N, N from 1 to 64\n");
                    return 2;
                }
                // The first argument without a leading "--" is the root. A second one, an unknown
                // option, or a --layouts or --part left without its value falls through to the
                // usage text.
                part = *parsed;
            } else if (!root && arg.rfind("--", 0) != 0)
                root = arg;
            else
                usage = true;
        }
        if (!usage) {
            if (!root) root = std::getenv("VELM_RES") ? std::getenv("VELM_RES") : "res";
            std::vector<velmres::LayoutNeeds> needs;
            try {
                needs = velmres::readLayoutNeeds(layouts);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "velmres: %s\n", e.what());
                return 1;
            }
            // What the code names: the required list and everything the puzzle core can ask for.
            std::vector<std::string> required = game::requiredResourceUris();
            auto core = velmres::coreCatalogue(required);
            auto report = velmres::checkPack(*root, required, needs, part);
            // The checks of the pack as a whole are the first part's.
            if (part.index != 0) {
                std::cout << velmres::formatReport(report);
                return report.ok() ? 0 : 1;
            }
            // Passing true here holds the core's entries to the strict rule whatever the flag
            // says, and the findings go straight into the report that sets the exit code.
            velmres::checkCatalogue(core, *root, true, report);
            // Every guide the code can ask for, with its script read as the runner reads it.
            std::vector<velmres::GuideNeed> guides;
            for (const auto& g : game::askedGuides()) guides.push_back({g.id, std::string(g.askedBy)});
            velmres::checkGuides(*root, guides, report);
            std::vector<std::string> errors;
            const char* folder =
                std::getenv("VELM_CATALOGUE") ? std::getenv("VELM_CATALOGUE") : VELMRES_CATALOGUE_DIR;
            auto catalogue = velmres::readCatalogue(folder, &errors);
            // Faults in reading the catalogue itself fail the check even without
            // --catalogue-strict.
            for (const auto& e : errors) report.broken.push_back("catalogue " + e);
            // The catalogue measures how far the pack is from complete: its gaps fail only a
            // strict check; otherwise they are listed as what is still to make.
            velmres::CheckReport gaps;
            velmres::checkCatalogue(catalogue, *root, strict, gaps);
            if (strict) {
                // Both lists must be carried over, since ok() looks at each. With one missing
                // entry in gaps and nothing else wrong, a strict run exits 1, while a plain run
                // prints one "still to make" line and exits 0.
                report.missing.insert(report.missing.end(), gaps.missing.begin(), gaps.missing.end());
                report.broken.insert(report.broken.end(), gaps.broken.begin(), gaps.broken.end());
            } else {
                for (const auto& g : gaps.missing) std::cout << "still to make: " << g << "\n";
                for (const auto& g : gaps.broken) std::cout << "still to make: " << g << "\n";
            }
            std::cout << velmres::formatReport(report);
            return report.ok() ? 0 : 1;
        }
    }
    // Reached by an unknown or absent command, a dump without exactly one file, and a check with
    // arguments it could not place.
    std::fprintf(
        stderr,
        "usage: velmres dump FILE     print a resource in a readable form\n"
        "       velmres check [--catalogue-strict] [--layouts LIST] [--part I/N] [ROOT]\n"
        "                             check a resource pack (default $VELM_RES, else ./res) and the\n"
        "                             catalogue ($VELM_CATALOGUE); strict: list catalogued files it lacks;\n"
        "                             the layouts of LIST (res-src/layouts/layouts.txt) are built and\n"
        "                             checked against their .names lists; a part I of N reads every\n"
        "                             Nth file, and the first part also checks the pack as a whole\n");
    return 2;
}
