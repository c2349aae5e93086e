// The committed art against the code that plays it: every strip an animation table names exists,
// with a frame size and count that fit each row, and the strips with a pixel contract keep it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "actores/jugador/jugador.h"
#include "actores/objetos/arte.h"
#include "actores/objetos/tiro.h"
#include "arte.h"
#include "engine/render/image.h"
#include "engine/util/files.h"
#include "engine/util/json.h"
#include "nucleo/jornadas.h"

namespace {

const std::string ASSETS = std::string(EVA_TEST_DIR) + "/../assets/";

struct TiraGuardada {
    int fw = 0, fh = 0, n = 0;
    eng::Image img;
};

// Reads a strip straight from the asset tree, so the check does not depend on a renderer.
bool leer_tira(const std::string& nombre, TiraGuardada& t, std::string& falta) {
    const std::string base = ASSETS + "sprites/" + nombre;
    const auto texto = eng::files::read_text(base + ".json");
    if (!texto) {
        falta = nombre + ".json no existe";
        return false;
    }
    const eng::Json d = eng::jsonu::parse(*texto);
    t.fw = static_cast<int>(eng::jsonu::num(d, "fw", 0));
    t.fh = static_cast<int>(eng::jsonu::num(d, "fh", 0));
    t.n = static_cast<int>(eng::jsonu::num(d, "n", 0));
    t.img = eng::Image::load_png(base + ".png", true);
    if (t.img.empty()) {
        falta = nombre + ".png no existe";
        return false;
    }
    return true;
}

eng::IRect caja(const TiraGuardada& t, int k) { return t.img.sub_image({k * t.fw, 0, t.fw, t.fh}).used_rect(); }

// Rows with fps 0 are frozen on frames that the hero picks in code: the whip strike shows 0, 1
// and 2 by its time, the upward whip 0 and 1, the upward slingshot 0 (diagonal) and 1 (straight up).
const std::map<std::string, int> CUADROS_FIJADOS{{"latigo", 3}, {"latigo_arriba", 2}, {"china_arriba", 2}};

}  // namespace

TEST(TirasDelHeroe, CadaFilaDeLaTablaTieneSuTiraYSusCuadros) {
    for (const auto& [nombre, fila] : ANIMS()) {
        SCOPED_TRACE(nombre + " -> " + fila.tira);
        TiraGuardada t;
        std::string falta;
        ASSERT_TRUE(leer_tira(fila.tira, t, falta)) << falta;
        // The strip is one row of n equal frames.
        EXPECT_EQ(t.img.width(), t.fw * t.n);
        EXPECT_EQ(t.img.height(), t.fh);
        // The body the placeholder stands in for (18 x 46) fits in every frame.
        EXPECT_GE(t.fw, Jugador::TAM_SUPLENTE.x);
        EXPECT_GE(t.fh, Jugador::TAM_SUPLENTE.y);
        for (int k : fila.frames) {
            EXPECT_LT(k, t.n) << "frame " << k;
        }
        const auto fijados = CUADROS_FIJADOS.find(nombre);
        if (fijados != CUADROS_FIJADOS.end()) {
            EXPECT_GE(t.n, fijados->second);
        }
        for (int k = 0; k < t.n; ++k) EXPECT_FALSE(caja(t, k).empty()) << "frame " << k << " is empty";
    }
}

TEST(TirasDelHeroe, LasTirasQueSustituyenBastanParaLasFilasQueLasPiden) {
    // Without the whip strips the strike shows jug_atq1 frames 0 to 2; without the slingshot
    // strips the upward shot shows jug_lanzar frames 0 and 1.
    TiraGuardada atq1, lanzar;
    std::string falta;
    ASSERT_TRUE(leer_tira("jug_atq1", atq1, falta)) << falta;
    ASSERT_TRUE(leer_tira("jug_lanzar", lanzar, falta)) << falta;
    EXPECT_GE(atq1.n, 3);
    EXPECT_GE(lanzar.n, 2);
}

TEST(TirasDelHeroe, LaManoDeLaSogaQuedaDondeEmpiezaLaCuerda) {
    // The rope starts 54 px above the feet; the hand measured from the strip must lie near that
    // point, or the sprite swings from a place away from his hand.
    TiraGuardada t;
    std::string falta;
    ASSERT_TRUE(leer_tira("jug_soga", t, falta)) << falta;
    const eng::Vec2 mano = medir_mano_pose(t.img, t.fw, t.fh);
    EXPECT_NEAR(mano.y, -Jugador::ALTO_MANO, 4.0);
    EXPECT_LE(std::fabs(mano.x), 6.0f);
}

TEST(TirasDelHeroe, ElCuerpoQuietoMideLoDeUnHombreConSombrero) {
    // Frame 0 of jug_idle is also the portrait: a figure about 46 px tall from the hat to the
    // feet, standing on the frame's bottom edge.
    TiraGuardada t;
    std::string falta;
    ASSERT_TRUE(leer_tira("jug_idle", t, falta)) << falta;
    const eng::IRect c = caja(t, 0);
    EXPECT_GE(c.h, 44);
    EXPECT_LE(c.h, 50);
    EXPECT_EQ(c.y + c.h, t.fh);
}

TEST(TirasDeObjetos, ItemsYArmasTienenLosCuadrosQueSeUsan) {
    TiraGuardada items, armas;
    std::string falta;
    ASSERT_TRUE(leer_tira("items", items, falta)) << falta;
    ASSERT_TRUE(leer_tira("armas", armas, falta)) << falta;
    // 0-3 sub-weapon icons, 4-5 candle, 6 fe_grande, 7 escapulario, 8 arepa, 9 hallaca, 10 fe.
    ASSERT_GE(items.n, 11);
    for (int k = 0; k < 11; ++k) {
        const eng::IRect c = caja(items, k);
        EXPECT_FALSE(c.empty()) << "items frame " << k;
        // A pick-up's box is its drawn size clamped to 22 x 24; art larger than that would
        // stick out of what the hero can touch.
        if (k != 4 && k != 5) {
            EXPECT_LE(c.w, 22) << "items frame " << k;
            EXPECT_LE(c.h, 24) << "items frame " << k;
        }
    }
    // The candle's flame is lit 9 px below the top of its picture, at least 12 px above its foot.
    for (int k : {4, 5}) EXPECT_GE(caja(items, k).h - 9, 12) << "items frame " << k;
    // 0 slingshot, 1 whip, 3 machete.
    ASSERT_GE(armas.n, 4);
    for (int k : {0, 1, 3}) EXPECT_FALSE(caja(armas, k).empty()) << "armas frame " << k;
}

TEST(AtlasDeTiles, CadaTemaDeLaCampanaTieneSuAtlasCompleto) {
    // 16 tiles of 32 x 32 in two rows of eight. Fill, deep and walls cover their whole cell (a
    // hole would show the sky through the rock; only water may be see-through); the surfaces
    // leave only their top rows for the grass against the sky; the ring tile holds the ring.
    std::set<std::string> vistos;
    for (const Jornada& j : JORNADAS) {
        const std::string tema(j.tema);
        if (!vistos.insert(tema).second) continue;
        SCOPED_TRACE(tema);
        const eng::Image img = eng::Image::load_png(ASSETS + "tiles/" + tema + ".png", true);
        ASSERT_EQ(img.width(), 256);
        ASSERT_EQ(img.height(), 64);
        auto tile = [&](int i) { return img.sub_image({(i % 8) * 32, (i / 8) * 32, 32, 32}); };
        for (int i : {2, 3, 4, 8, 9}) {
            const eng::Image t = tile(i);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) ASSERT_EQ(t.get_rgba(x, y) & 0xffu, 0xffu) << "tile " << i << " at " << x << "," << y;
        }
        for (int i : {0, 1}) {
            const eng::Image t = tile(i);
            for (int y = 4; y < 32; ++y)
                for (int x = 0; x < 32; ++x) ASSERT_EQ(t.get_rgba(x, y) & 0xffu, 0xffu) << "tile " << i << " at " << x << "," << y;
        }
        EXPECT_FALSE(tile(15).used_rect().empty());
    }
    EXPECT_EQ(vistos.size(), 10u);
}

TEST(PaletaCompartida, LasLetrasYLosTonosDelCodigoSonLosDelArchivo) {
    // The pixel makers draw with PALETA and Tiro::rampa at run time; the strips are built from
    // the palette file and the builder's ramp. A letter or a tone that differs between the two
    // would change a picture when it moves between code and a strip.
    const auto texto = eng::files::read_text(std::string(EVA_TEST_DIR) + "/../tools/arte/paleta.txt");
    ASSERT_TRUE(texto);
    std::string err;
    const auto pal = arte::leer_paleta(*texto, &err);
    ASSERT_TRUE(pal) << err;
    for (const LetraPaleta& l : PALETA) {
        ASSERT_TRUE(pal->colores.count(l.letra)) << l.letra;
        EXPECT_EQ(pal->colores.at(l.letra), l.color) << l.letra;
    }
    for (const eng::Color c : {eng::Color::hex("e03c28"), eng::Color::hex("3c8ce0"), eng::Color::hex("9aa6b6"),
                               eng::Color{0.5f, 0.5f, 0.5f, 0.5f}}) {
        const auto a = arte::rampa(c);
        const auto b = Tiro::rampa(c);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(a[i].r, b[i].r, 1e-5);
            EXPECT_NEAR(a[i].g, b[i].g, 1e-5);
            EXPECT_NEAR(a[i].b, b[i].b, 1e-5);
            EXPECT_NEAR(a[i].a, b[i].a, 1e-5);
        }
    }
}
