// The include direction between the layers. Every source file is listed in
// one layer in CMakeLists.txt (written to layers.txt at configure time); an
// `#include "folder/..."` may only point to the same layer or one below it:
//
//   core, storage   -> core, storage (storage never included by core)
//   logic           -> core, storage, logic (the service interfaces in ui/
//                      are logic: plain headers the Qt services implement)
//   ui (widget kit) -> core, storage, logic, ui
//   windows         -> the above, and window folders after their own in
//                      entry, master, stats, analysis
//   shell           -> anything
//
// Nothing outside shell/ includes shell/. The order of the window folders
// holds in both layers, their plain logic and their windows, so two window
// folders never include each other: a window that opens one before it in the
// order does so through a callback the shell gives it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kSourceFolders = {"core",   "storage", "ui",       "entry",
                                                 "master", "stats",   "analysis", "shell"};
const std::vector<std::string> kWindowOrder = {"entry", "master", "stats", "analysis"};

std::string FolderOf(const std::string& path) { return path.substr(0, path.find('/')); }

// path -> CORE, LOGIC or UI, as CMakeLists.txt lists it.
std::map<std::string, std::string> ReadLayers() {
    std::map<std::string, std::string> layers;
    std::ifstream in(LEDGO_LAYERS_FILE);
    std::string layer, path;
    while (in >> layer >> path) layers[path] = layer;
    return layers;
}

std::vector<std::string> SourceFiles() {
    std::vector<std::string> files;
    const fs::path root(LEDGO_SOURCE_DIR);
    for (const auto& folder : kSourceFolders) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
            const auto ext = e.path().extension();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) {
                files.push_back(fs::relative(e.path(), root).generic_string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct Include {
    std::string target;
    int line;
    bool qt;  // <Q...>
};

std::vector<Include> IncludesOf(const std::string& path) {
    static const std::regex quoted(R"(^\s*#\s*include\s*"([^"]+)\")");
    static const std::regex qt(R"(^\s*#\s*include\s*<(Q[A-Za-z]*)(/[^>]*)?>)");
    std::vector<Include> includes;
    std::ifstream in(fs::path(LEDGO_SOURCE_DIR) / path);
    std::string text;
    int n = 0;
    std::smatch m;
    while (std::getline(in, text)) {
        ++n;
        if (std::regex_search(text, m, quoted)) includes.push_back({m[1], n, false});
        if (std::regex_search(text, m, qt)) includes.push_back({m[1], n, true});
    }
    return includes;
}

int WindowRank(const std::string& folder) {
    const auto it = std::find(kWindowOrder.begin(), kWindowOrder.end(), folder);
    return it == kWindowOrder.end() ? -1 : int(it - kWindowOrder.begin());
}

// Why `from` may not include `to`; "" when it may.
std::string EdgeProblem(const std::string& from, const std::string& fromLayer, const std::string& to,
                        const std::string& toLayer) {
    const std::string fromFolder = FolderOf(from), toFolder = FolderOf(to);
    if (toFolder == "shell" && fromFolder != "shell") return "only shell/ includes shell/";
    if (fromFolder == "shell") return "";
    const int fromRank = WindowRank(fromFolder), toRank = WindowRank(toFolder);
    if (fromRank >= 0 && toRank >= 0 && toRank < fromRank) {
        return "a window folder includes only the window folders after it";
    }
    if (fromLayer == "CORE") {
        if (toLayer != "CORE") return "the core includes only the core";
        if (fromFolder == "core" && toFolder == "storage") return "core/ is below storage/";
        return "";
    }
    if (fromLayer == "LOGIC") {
        return toLayer == "CORE" || toLayer == "LOGIC" ? "" : "window logic includes only core, storage and logic";
    }
    // The Qt layer: the kit in ui/ and the windows.
    if (toLayer != "UI") return "";
    if (toFolder == "ui") return "";
    if (fromFolder == "ui") return "the widget kit includes no window";
    return "";
}

TEST(Layers, EverySourceFileHasExactlyOneListedLayer) {
    const auto layers = ReadLayers();
    ASSERT_FALSE(layers.empty()) << LEDGO_LAYERS_FILE;
    for (const auto& f : SourceFiles()) {
        EXPECT_TRUE(layers.count(f)) << f << " is in no source list of CMakeLists.txt";
    }
    for (const auto& [path, layer] : layers) {
        EXPECT_TRUE(fs::exists(fs::path(LEDGO_SOURCE_DIR) / path)) << path << " is listed but missing";
    }
}

TEST(Layers, IncludesPointOnlyDownward) {
    const auto layers = ReadLayers();
    int edges = 0;
    for (const auto& from : SourceFiles()) {
        const auto fromIt = layers.find(from);
        if (fromIt == layers.end()) continue;  // reported above
        for (const auto& inc : IncludesOf(from)) {
            if (inc.qt) {
                EXPECT_NE(fromIt->second, "CORE") << from << ":" << inc.line << " includes Qt (" << inc.target << ")";
                EXPECT_NE(fromIt->second, "LOGIC") << from << ":" << inc.line << " includes Qt (" << inc.target << ")";
                continue;
            }
            if (inc.target.find('/') == std::string::npos) continue;
            const auto toIt = layers.find(inc.target);
            if (toIt == layers.end()) {
                ADD_FAILURE() << from << ":" << inc.line << " includes " << inc.target << ", which no layer lists";
                continue;
            }
            ++edges;
            const std::string problem = EdgeProblem(from, fromIt->second, inc.target, toIt->second);
            EXPECT_EQ(problem, "") << from << ":" << inc.line << " includes " << inc.target;
        }
    }
    EXPECT_GT(edges, 50);  // the scan saw the tree
}

// The rule itself, on edges the tree does not (and must not) have.
TEST(Layers, RuleRefusesUpwardEdges) {
    struct Case {
        const char *from, *fromLayer, *to, *toLayer;
        bool allowed;
    };
    const Case cases[] = {
        {"storage/save.cpp", "CORE", "core/records.h", "CORE", true},
        {"core/records.cpp", "CORE", "storage/save.h", "CORE", false},
        {"core/records.cpp", "CORE", "ui/services.h", "LOGIC", false},
        {"entry/entry_grid.cpp", "LOGIC", "ui/services.h", "LOGIC", true},
        {"entry/entry_grid.cpp", "LOGIC", "ui/look.h", "UI", false},
        {"stats/tables.cpp", "LOGIC", "shell/users.h", "LOGIC", false},
        {"ui/look.cpp", "UI", "stats/tables.h", "LOGIC", true},
        {"ui/widgets.cpp", "UI", "stats/toukei.h", "UI", false},
        {"entry/nyuuryoku.cpp", "UI", "master/entry_editor.h", "UI", true},
        {"master/entry_editor.cpp", "UI", "entry/nyuuryoku.h", "UI", false},
        {"stats/toukei.cpp", "UI", "analysis/bunseki.h", "UI", true},
        {"analysis/bunseki.cpp", "UI", "stats/toukei.h", "UI", false},
        {"analysis/bunseki.cpp", "UI", "stats/tables.h", "LOGIC", false},
        {"analysis/analysis_tables.h", "LOGIC", "stats/selection.h", "LOGIC", false},
        {"analysis/bunseki.cpp", "UI", "core/selection.h", "CORE", true},
        {"entry/entry_grid.cpp", "LOGIC", "master/entry_list.h", "LOGIC", true},
        {"master/entry_list.cpp", "LOGIC", "entry/entry_grid.h", "LOGIC", false},
        {"stats/toukei.cpp", "UI", "shell/main_form.h", "UI", false},
        {"shell/main_form.cpp", "UI", "analysis/bunseki.h", "UI", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EdgeProblem(c.from, c.fromLayer, c.to, c.toLayer).empty(), c.allowed) << c.from << " -> " << c.to;
    }
}

}  // namespace
