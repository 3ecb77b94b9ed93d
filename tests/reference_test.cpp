// Pictures of the examples compared byte for byte with the references kept in tests/reference: a digest of
// every example in every display mode and layout, and a few whole pictures as PNG files. A picture that
// differs is written beside its reference as NAME.out.png, with NAME.diff.png showing the differing pixels
// in red; tools/accept-references.sh (SIVEK_ACCEPT_REFERENCES=1) writes the new pictures as the references.
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "render/frame.h"
#include "render/image_writer.h"
#include "render/shading.h"
#include "render/surface.h"
#include "render/workers.h"
#include "script/script_file.h"
#include "tests/reference_support.h"
#include "tests/test_support.h"

namespace {

const std::string kReferenceDir = SIVEK_REFERENCE_DIR;
const std::string kDigestFile = kReferenceDir + "/digests.txt";

bool Accepting()
{
    const char* accept = std::getenv("SIVEK_ACCEPT_REFERENCES");
    return accept != nullptr && std::string(accept) == "1";
}

// The reference pictures' pixels, read back through the 8-bit channels the PNG writer stores.
bool ReadPng(const std::string& path, std::vector<uint16_t>* pixels)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGB;
    if (image.width != kSurfaceWidth || image.height != kSurfaceHeight) {
        png_image_free(&image);
        return false;
    }
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    pixels->resize(size_t{kSurfaceWidth} * kSurfaceHeight);
    for (size_t i = 0; i < pixels->size(); ++i)
        (*pixels)[i] = ToRgb565(rgb[3 * i] | uint32_t{rgb[3 * i + 1]} << 8 | uint32_t{rgb[3 * i + 2]} << 16);
    return true;
}

// The reference faded towards white, with the pixels that differ in red.
void WriteDifference(const std::vector<uint16_t>& reference, const std::string& path)
{
    auto diff = std::make_unique<DrawingSurface>();
    const uint16_t* now = &gSurface.pixels[0][0];
    uint16_t* out = &diff->pixels[0][0];
    for (size_t i = 0; i < reference.size(); ++i) {
        const uint32_t colour = FromRgb565(reference[i]);
        uint32_t faded = 0;
        for (int shift = 0; shift < 24; shift += 8) faded |= (((colour >> shift & 0xFF) + 3 * 255) / 4) << shift;
        out[i] = now[i] == reference[i] ? ToRgb565(faded) : ToRgb565(kRed);
    }
    WritePng(*diff, path, nullptr);
}

std::map<std::string, std::string> ReadDigests()
{
    std::map<std::string, std::string> digests;
    std::ifstream in(kDigestFile);
    std::string example, item, layout, digest;
    while (in >> example >> item >> layout >> digest) digests[example + ' ' + item + ' ' + layout] = digest;
    return digests;
}

class ReferenceTest : public CoreTest {
protected:
    void CompareWithDigests(const std::map<std::string, std::string>& expected);
};

void ReferenceTest::CompareWithDigests(const std::map<std::string, std::string>& expected)
{
    std::ostringstream accepted;
    int differing = 0;
    for (const std::string& example : ExampleNames())
        for (int item = 0; item < kDisplayModeCount; ++item)
            for (const Layout layout : kLayouts) {
                DrawReference(&host, example, item, layout);
                const std::string key = example + ' ' + std::to_string(item) + ' ' + LayoutName(layout);
                const std::string digest = PictureDigest();
                accepted << key << ' ' << digest << '\n';
                if (Accepting()) continue;
                const auto found = expected.find(key);
                if (found != expected.end() && found->second == digest) continue;
                ++differing;
                const std::string name = ReferenceName(example, item, layout);
                WritePng(gSurface, kReferenceDir + "/" + name + ".out.png", nullptr);
                ADD_FAILURE() << key << " differs from its reference digest; the picture is in " << name << ".out.png";
            }
    if (Accepting()) {
        std::ofstream(kDigestFile) << accepted.str();
        return;
    }
    EXPECT_EQ(differing, 0);
}

// Each example in every display mode and layout, drawn by one thread and by several; the digests are kept
// in one file, one picture a line.
TEST_F(ReferenceTest, EveryExampleInEveryModeAndLayoutDrawsAsItsReference)
{
    const std::map<std::string, std::string> expected = ReadDigests();
    const int workers = WorkerCount();
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        SetWorkerCount(threads);
        CompareWithDigests(expected);
        if (Accepting()) break;
    }
    SetWorkerCount(workers);
}

// A few whole pictures, to see at once what a change does.
TEST_F(ReferenceTest, ChosenPicturesMatchTheirReferenceFiles)
{
    struct Case {
        const char* example;
        int item;
        Layout layout;
    };
    const Case cases[] = {
        {"plaque_percee.CAD", kRenduContItem, Layout::Single},
        {"ellipsoide_coupe.CAD", 2, Layout::CutView},
        {"bride.CAD", 6, Layout::ThreeViews},
        {"deux_pieces.CAD", 0, Layout::CutThreeViews},
        {"arbre_chanfreine.CAD", 1, Layout::Single},
        {"maison.CAD", 3, Layout::CutView},
    };
    for (const Case& c : cases) {
        DrawReference(&host, c.example, c.item, c.layout);
        const std::string stem = kReferenceDir + "/" + ReferenceName(c.example, c.item, c.layout);
        if (Accepting()) {
            std::string error;
            EXPECT_TRUE(WritePng(gSurface, stem + ".png", &error)) << error;
            continue;
        }
        std::vector<uint16_t> reference;
        ASSERT_TRUE(ReadPng(stem + ".png", &reference)) << stem << ".png cannot be read";
        const uint16_t* now = &gSurface.pixels[0][0];
        int changed = 0;
        for (size_t i = 0; i < reference.size(); ++i) changed += now[i] != reference[i];
        if (changed == 0) continue;
        WritePng(gSurface, stem + ".out.png", nullptr);
        WriteDifference(reference, stem + ".diff.png");
        ADD_FAILURE() << stem << ".png: " << changed << " pixels differ; see .out.png and .diff.png beside it";
    }
}

}  // namespace
