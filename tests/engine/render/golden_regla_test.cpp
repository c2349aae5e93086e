// The golden-image helper that every picture test goes through: a mismatch leaves its picture
// in the build folder and never beside the golden, a match clears what an earlier mismatch
// left, a missing golden fails and writes nothing. Run on a folder of our own that stands for
// the source tree.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "comun/golden.h"
#include "engine/render/image.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> nombres(const fs::path& dir) {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

eng::Image lisa(int w, int h, eng::Color c) {
    eng::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.set_pixel(x, y, c);
    return img;
}

class ReglaGolden : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* v = std::getenv("EVA_REGENERAR_GOLDEN")) antes_ = v;
        ::unsetenv("EVA_REGENERAR_GOLDEN");
        fuente_ = fs::temp_directory_path() / ("eva_golden_" + std::to_string(::getpid()));
        fs::remove_all(fuente_);
        fs::create_directories(fuente_);
        nombre_ = "regla_" + std::to_string(::getpid());
        nueva_ = golden::ruta_nueva(nombre_);
        fs::remove(nueva_);
    }
    void TearDown() override {
        if (antes_) ::setenv("EVA_REGENERAR_GOLDEN", antes_->c_str(), 1);
        fs::remove_all(fuente_);
        fs::remove(nueva_);
    }
    std::optional<std::string> antes_;
    fs::path fuente_;
    std::string nombre_, nueva_;
};

TEST_F(ReglaGolden, UnaDiferenciaDejaSuFotoEnLaCarpetaDeConstruccionNuncaJuntoAlGolden) {
    const eng::Image golden_img = lisa(6, 4, {0.8f, 0.2f, 0.1f, 1});
    ASSERT_TRUE(golden_img.save_png((fuente_ / (nombre_ + ".png")).string()));
    eng::Image un_pixel = golden_img;
    un_pixel.set_pixel(2, 1, {0.1f, 0.9f, 0.1f, 1});
    struct Caso {
        const char* que;
        eng::Image foto;
        bool pasa;
    };
    const Caso casos[] = {
        {"one pixel off", un_pixel, false},
        {"the same picture", golden_img, true},
        {"another size", lisa(7, 4, {0.8f, 0.2f, 0.1f, 1}), false},
        {"the same again", golden_img, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        EXPECT_EQ(static_cast<bool>(golden::comparar(c.foto, fuente_.string(), nombre_, 8, 0)), c.pasa);
        // The source folder holds the golden and nothing else, whatever the outcome.
        EXPECT_EQ(nombres(fuente_), std::vector<std::string>{nombre_ + ".png"});
        // A mismatch's picture is in the build folder; a match clears it.
        EXPECT_EQ(fs::exists(nueva_), !c.pasa);
        EXPECT_EQ(nueva_.rfind(std::string(EVA_BINARY_DIR) + "/", 0), 0u) << nueva_;
        if (!c.pasa) {
            const eng::Image dejada = eng::Image::load_png(nueva_);
            EXPECT_EQ(dejada.width(), c.foto.width());
        }
    }
    // A golden that is not there fails, and none is written for it.
    fs::remove(fuente_ / (nombre_ + ".png"));
    EXPECT_FALSE(golden::comparar(golden_img, fuente_.string(), nombre_, 8, 0));
    EXPECT_TRUE(nombres(fuente_).empty());
}

}  // namespace
