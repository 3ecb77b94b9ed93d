// Drawing the examples in any display mode and layout, and the digest of a picture.
#include "tests/reference_support.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "host/startup.h"
#include "render/frame.h"
#include "render/paired_passes.h"
#include "render/shading.h"
#include "render/surface.h"
#include "render/view.h"
#include "script/script_file.h"

const char* LayoutName(Layout layout)
{
    switch (layout) {
    case Layout::Single: return "vue";
    case Layout::ThreeViews: return "3vues";
    case Layout::CutView: return "coupee";
    case Layout::CutThreeViews: return "coupees";
    }
    return "";
}

std::vector<std::string> ExampleNames()
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(SIVEK_EXAMPLES_DIR))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string ReferenceName(const std::string& example, int modeItem, Layout layout)
{
    return example.substr(0, example.rfind('.')) + '-' + std::to_string(modeItem) + '-' + LayoutName(layout);
}

void DrawScript(HeadlessHost* host, ScriptLines lines, int modeItem, Layout layout, DrawOptions options)
{
    StartCore(host);
    gPaired.separate = options.separatePasses;
    host->lines = std::move(lines);
    SelectDisplayItem(modeItem);
    changementvue();
    FitToWindow(gView.imageWidth, gView.imageHeight);
    for (int view = 0; view < 3; ++view) host->answers.push_back({true, "0"});
    if (options.shapesInFront) host->answers.insert(host->answers.begin() + 1, {true, "Oui"});
    switch (layout) {
    case Layout::Single: break;
    case Layout::ThreeViews: DrawThreeViews(); break;
    case Layout::CutView: DrawCutView(); break;
    case Layout::CutThreeViews: DrawCutThreeViews(); break;
    }
    host->answers.clear();
}

void DrawReference(HeadlessHost* host, const std::string& example, int modeItem, Layout layout, DrawOptions options)
{
    ScriptLines lines;
    std::string error;
    LoadScriptLines(std::string(SIVEK_EXAMPLES_DIR) + "/" + example, &lines, &error);
    DrawScript(host, std::move(lines), modeItem, layout, options);
}

std::string PictureDigest()
{
    uint64_t hash = 14695981039346656037ULL;
    const auto* bytes = reinterpret_cast<const unsigned char*>(gSurface.pixels);
    for (size_t i = 0; i < sizeof gSurface.pixels; ++i) hash = (hash ^ bytes[i]) * 1099511628211ULL;
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}
