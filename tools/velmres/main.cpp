// velmres: `velmres dump FILE` prints a resource readably; `velmres check [ROOT]` checks a pack.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "game/services/resource_uris.h"
#include "inspect.h"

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
        std::cout << j->dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        return 0;
    }
    if (command == "check" && argc <= 4) {
        std::string root = argc >= 3 ? argv[2] : std::getenv("VELM_RES") ? std::getenv("VELM_RES") : "res";
        std::string layouts = argc == 4 ? argv[3] : VELMRES_LAYOUT_LIST;
        std::vector<velmres::LayoutNeeds> needs;
        try {
            needs = velmres::readLayoutNeeds(layouts);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "velmres: %s\n", e.what());
            return 1;
        }
        auto report = velmres::checkPack(root, game::requiredResourceUris(), needs);
        std::cout << velmres::formatReport(report);
        return report.ok() ? 0 : 1;
    }
    std::fprintf(stderr,
                 "usage: velmres dump FILE     print a resource in a readable form\n"
                 "       velmres check [ROOT [LAYOUTS]]  check a resource pack (default $VELM_RES, else ./res)\n"
                 "                             against a layout list (default res-src/layouts/layouts.txt)\n");
    return 2;
}
