// The relics' emblem strip against the relic card that draws it: a frame for every ability, in
// the order the days win them, each with a figure, small enough to sit in the card's niche at
// twice its size.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/image.h"
#include "engine/util/files.h"
#include "engine/util/json.h"
#include "nucleo/g.h"
#include "nucleo/jornadas.h"

namespace {

const std::string SPRITES = std::string(EVA_TEST_DIR) + "/../assets/sprites/";

TEST(ReliquiasTira, UnEmblemaPorHabilidadQueCabeEnElNicho) {
    const auto texto = eng::files::read_text(SPRITES + "reliquias.json");
    ASSERT_TRUE(texto);
    const eng::Json d = eng::jsonu::parse(*texto);
    const int fw = static_cast<int>(eng::jsonu::num(d, "fw", 0));
    const int fh = static_cast<int>(eng::jsonu::num(d, "fh", 0));
    const int n = static_cast<int>(eng::jsonu::num(d, "n", 0));
    ASSERT_GE(n, static_cast<int>(HABILIDADES.size()));
    // The niche is 76 px, less 3 on every side: twice the frame must fit.
    EXPECT_LE(2 * fw, 70);
    EXPECT_LE(2 * fh, 70);
    const eng::Image img = eng::Image::load_png(SPRITES + "reliquias.png", true);
    ASSERT_FALSE(img.empty());
    ASSERT_EQ(img.width(), fw * n);
    for (int k = 0; k < n; ++k) {
        const eng::IRect r = img.sub_image({k * fw, 0, fw, fh}).used_rect();
        EXPECT_GT(r.w * r.h, 100) << "cuadro " << k;
    }
    // Every day that gives a relic gives one of the abilities, so each has its frame.
    for (const Jornada& j : JORNADAS) {
        if (j.reliquia.vacia()) continue;
        bool hay = false;
        for (std::string_view h : HABILIDADES) hay = hay || h == j.reliquia.id;
        EXPECT_TRUE(hay) << j.n;
        EXPECT_FALSE(j.reliquia.desc.empty()) << j.n;
    }
}

}  // namespace
