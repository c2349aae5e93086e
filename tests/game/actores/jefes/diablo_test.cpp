// The Devil: the test flag, the rings' gap, the rain's offset waves, the transformation, the
// dive's harmless stun and flight, and the duel of final verses (presses, one verse, clips,
// and how a verse fits the screen) on the fixture's arena.
#include "actores/jefes/diablo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>

#include "escena_jefes.h"
#include "comun/golden.h"
#include "game/ui/lienzo_prueba.h"
#include "engine/input/input.h"
#include "nucleo/ordenes.h"
#include "sonido/snd.h"
#include "ui/ui.h"

namespace {

using eng::Json;

// Swaps the boss's attack routine for a short script and leaves the rest of Diablo as it is, so a
// test can watch one attack, or none, without the others getting in the way.
class DiabloPrueba : public Diablo {
public:
    enum class Guion { real, nada, embestida };
    // Static because abrir_jefe builds the boss itself and is handed no script. The value outlives
    // a test, so it has to be set before each boss is opened; jefe() does that, and _config copies
    // it into the instance.
    static inline Guion guion_inicial = Guion::nada;
    Guion guion = Guion::nada;

protected:
    void _config() override {
        Diablo::_config();
        guion = guion_inicial;
    }
    // Awaited steps answer with a bool, and a false one ends the script at once with false, so no
    // later step runs after an interrupted one. The transformation comes before the dive, and the
    // long wait at the end fills the rest of the test with no attack.
    Sec _rutina() override {
        if (guion == Guion::real) {
            const bool r = co_await Diablo::_rutina();
            co_return r;
        }
        if (guion == Guion::embestida) {
            if (const bool ok = co_await _transformacion(); !ok) co_return false;
            if (const bool ok = co_await _embestida(); !ok) co_return false;
        }
        const bool fin = co_await esperar(1000);
        co_return fin;
    }
};

// Voice clips of five seconds each, "playing" for 300 steps of the tree from their start.
class SonidoPrueba : public Sonido {
public:
    // Not owned. It must be set before the first call to voz, which reads the frame count through
    // it.
    const eng::SceneTree* arbol = nullptr;
    std::vector<std::pair<std::string, uint64_t>> voces;
    double voz(const std::string& nombre) override {
        voces.emplace_back(nombre, arbol->frame_count());
        return 5.0;
    }
    // The empty check comes first because back() on an empty list is undefined. The comparison is
    // strict: a clip asked for at step 100 still sounds at step 399 and is over at step 400.
    bool hablando() const override { return !voces.empty() && arbol->frame_count() < voces.back().second + 300; }
};

class DiabloPelea : public jefes_prueba::SalaJefe {
protected:
    void SetUp() override {
        SalaJefe::SetUp();
        con_fondo();
    }
    // The sound goes first, while the tree still stands: a SonidoPrueba left installed would keep
    // a raw pointer to a tree that the base's TearDown may release.
    void TearDown() override {
        instalar_snd(std::make_unique<Sonido>());
        SalaJefe::TearDown();
    }
    // The verses and the script go in before the boss is opened, since _config reads the script
    // then. With the default null Json the verses already in G.textos stay.
    DiabloPrueba* jefe(DiabloPrueba::Guion g, const Json& versos = Json()) {
        if (!versos.is_null()) G.textos["copla_final"] = versos;
        DiabloPrueba::guion_inicial = g;
        return abrir_jefe<DiabloPrueba>("diablo");
    }
    // Press and release take a frame each, so the boss gets a step with the action down and the
    // next call counts as a new press.
    void pulsar(const char* accion) {
        cuadro([&] { eng::Input::get().action_press(accion); });
        cuadro([&] { eng::Input::get().action_release(accion); });
    }
};

// ------------------------------------------------------------------ pure rules

TEST(Diablo, ModoDeLaBandera) {
    EXPECT_EQ(Diablo::modo_diablo("2"), 2);
    EXPECT_EQ(Diablo::modo_diablo("copla"), 1);
    // The match is exact: a different case, a trailing space or a repeated digit all fall back to
    // 0.
    for (const char* otro : {"", "1", "3", "COPLA", "copla ", "22"}) EXPECT_EQ(Diablo::modo_diablo(otro), 0) << otro;
    // The last one given wins.
    EXPECT_EQ(leer_ordenes({"--diablo=2", "--jefe", "--diablo=copla"}).debug.diablo, "copla");
    EXPECT_EQ(leer_ordenes({"--diablo=copla", "--diablo=2"}).debug.diablo, "2");
    EXPECT_EQ(leer_ordenes({"--jefe"}).debug.diablo, "");
}

TEST(Diablo, CadaAnilloDejaTresDireccionesSeguidasLibres) {
    struct Caso {
        int hueco;
        std::set<int> libres;
    };
    // The gap starts at the given direction and wraps round the twelve: 10 frees 10, 11 and 0.
    // That leaves 12 - 3 = 9 shots.
    for (const Caso& c : {Caso{0, {0, 1, 2}}, Caso{5, {5, 6, 7}}, Caso{10, {10, 11, 0}}, Caso{11, {11, 0, 1}}}) {
        const std::vector<int> d = Diablo::direcciones_anillo(c.hueco);
        EXPECT_EQ(d.size(), 9u) << c.hueco;
        // The size alone would let a repeated direction hide a missing one, so each direction is
        // counted.
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(std::count(d.begin(), d.end(), i), c.libres.count(i) ? 0 : 1) << c.hueco << " " << i;
    }
}

TEST(Diablo, LaSegundaOlaDeLluviaQuemaLosHuecosDeLaPrimera) {
    // Arena 32..800: columns 16 px inside the edges, 112 px apart.
    const std::vector<double> primera = Diablo::columnas_lluvia(400, 32, 800);
    EXPECT_EQ(primera, (std::vector<double>{64, 176, 288, 400, 512, 624, 736}));
    // Shifted by 56, half the 112 px spacing. Columns stay within 48..784, so this wave has six:
    // 456 + 3 * 112 = 792 falls outside, while 456 - 3 * 112 = 120 is still in.
    const std::vector<double> segunda = Diablo::columnas_lluvia(456, 32, 800);
    EXPECT_EQ(segunda, (std::vector<double>{120, 232, 344, 456, 568, 680}));
    // Columns 36 wide: a safe place between two of the first wave burns in the second.
    for (size_t i = 0; i + 1 < primera.size(); ++i) {
        // For the first pair, (64 + 176) / 2 = 120, which is exactly a column of the second wave.
        const double hueco = (primera[i] + primera[i + 1]) / 2;
        EXPECT_TRUE(std::any_of(segunda.begin(), segunda.end(), [&](double x) { return std::abs(x - hueco) < 18; }))
            << hueco;
    }
}

TEST(Diablo, PistaLatePuls) {
    // The pulse swings between 0.55 and 1.0 and starts from the middle, (0.55 + 1.0) / 2 = 0.775,
    // on its way up.
    EXPECT_DOUBLE_EQ(Diablo::pista_alfa(0), 0.775);
    EXPECT_NEAR(Diablo::pista_alfa(1 / 4.8), 1.0, 1e-9);   // a quarter of a pulse at 1.2 Hz
    EXPECT_NEAR(Diablo::pista_alfa(3 / 4.8), 0.55, 1e-9);
}

TEST(Diablo, VersosDelArchivoDeTextos) {
    EXPECT_TRUE(Diablo::versos_de(Json::object()).empty());
    EXPECT_TRUE(Diablo::versos_de(Json{{"copla_final", "un texto"}}).empty());
    // An entry that is not a string is dropped, not converted, and the others keep their order.
    EXPECT_EQ(Diablo::versos_de(Json{{"copla_final", Json::array({"uno", 2, "tres"})}}),
              (std::vector<std::string>{"uno", "tres"}));
}

TEST(Diablo, UnVersoQueNoCabeSeAchicaOSeParte) {
    // 640 wide: a verse must fit in 592 px.
    const Diablo::Disposicion corto = Diablo::disponer_verso("Vengo cantando", 640);
    EXPECT_EQ(corto.tam, 33);
    EXPECT_EQ(corto.lineas, (std::vector<std::string>{"Vengo cantando"}));
    const std::string medio = "Vengo cantando del llano sin miedo a nada";
    // These two checks hold the premise: if the font's widths changed and the text no longer fell
    // between the two sizes, the test would stop here instead of passing for another reason.
    ASSERT_GT(Ui::ancho(medio, 33), 592);
    ASSERT_LE(Ui::ancho(medio, 22), 592);
    EXPECT_EQ(Diablo::disponer_verso(medio, 640).tam, 22);
    const std::string largo = "Vengo cantando del llano sin miedo a bola de fuego, del monte traje el sosiego";
    ASSERT_GT(Ui::ancho(largo, 22), 592);
    const Diablo::Disposicion partido = Diablo::disponer_verso(largo, 640);
    EXPECT_EQ(partido.tam, 22);
    ASSERT_GE(partido.lineas.size(), 2u);
    for (const std::string& l : partido.lineas) EXPECT_LE(Ui::ancho(l, 22), 592) << l;
}

TEST(Diablo, LosVersosDelJuegoCabenEnLaPantalla) {
    std::ifstream f(std::string(EVA_TEST_DIR) + "/../data/textos.json");
    // With exceptions off, an unreadable file gives a discarded value instead of throwing.
    const Json textos = Json::parse(f, nullptr, false);
    const std::vector<std::string> versos = Diablo::versos_de(textos);
    // The count also keeps the loop below from passing on an empty list.
    ASSERT_EQ(versos.size(), 10u);
    for (const std::string& v : versos) {
        const Diablo::Disposicion d = Diablo::disponer_verso(v, 640);
        EXPECT_EQ(d.lineas.size(), 1u) << v;  // none needs wrapping
        EXPECT_LE(Ui::ancho(v, d.tam), 640 - 48) << v;
    }
}

// The overlay of the duel, drawn by itself.
class DiabloVista : public Diablo {
public:
    void dibujar(eng::Canvas& c) const { _dibujar_copla(c); }
};

TEST(DiabloCopla, CapaDeUnVersoQueEsperaGolden) {
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    EVA_SALTAR_GOLDEN_SI(!Ui::fuente(), "the pixel font is not in the resource tree");
    DiabloVista d;
    d._versos = {"Vengo cantando del llano", "sin miedo a bola de fuego;", "y el alba, hijo, te nombra."};
    d._verso = 1;          // "Verso II", the first verse above it
    d._verso_t = 1.0;      // faded in, the hint showing
    d._reloj_capa = 0.0;
    d._alba = 0.3;
    const eng::Image img = ui_prueba::dibujar(640, 360, [&](eng::Canvas& c) { d.dibujar(c); }, eng::Color(0.1f, 0.2f, 0.15f));
    EXPECT_TRUE(ui_prueba::como_golden(img, "diablo_copla_verso"));
}

TEST(DiabloCopla, LaOtraVozConUnVersoDemasiadoAnchoGolden) {
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    EVA_SALTAR_GOLDEN_SI(!Ui::fuente(), "the pixel font is not in the resource tree");
    DiabloVista d;
    d._versos = {"uno", "y el alba, hijo, te nombra con la voz del que canta en el llano sin miedo"};
    d._verso = 1;          // the last verse: another voice's caption, no hint, no previous verse
    d._verso_t = 0.175;    // half faded in
    d._cantado = true;
    d._alba = 1.0;
    d._blanco = 0.25;
    const eng::Image img = ui_prueba::dibujar(640, 360, [&](eng::Canvas& c) { d.dibujar(c); }, eng::Color(0.1f, 0.2f, 0.15f));
    EXPECT_TRUE(ui_prueba::como_golden(img, "diablo_copla_rosendo"));
}

// ------------------------------------------------------------------ the forms

TEST_F(DiabloPelea, ConCoplaAbreConLaTransformacionYLosVersosLleganConLosPrimerosGolpes) {
    G.debug.diablo = "copla";
    DiabloPrueba* b = jefe(DiabloPrueba::Guion::real);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->fase(), 2);
    EXPECT_EQ(b->hp(), 4);
    EXPECT_TRUE(b->invulnerable);
    // The blow equals his 4 points of health, so only the invulnerability turns it away; the same
    // blow empties him once he has transformed.
    EXPECT_FALSE(b->recibir(4, 1, "machete"));  // transforming
    ASSERT_GT(hasta([&] { return b->_transformado; }, 600), 0);
    EXPECT_FALSE(b->invulnerable);
    EXPECT_TRUE(b->flota);
    EXPECT_FLOAT_EQ(b->tam.x, 90);
    EXPECT_FLOAT_EQ(b->tam.y, 140);
    EXPECT_EQ(b->tira, "jefe_diablo2");
    ASSERT_EQ(reg_.lejos.size(), 1u);
    EXPECT_EQ(reg_.lejos[0].first, "j10b");
    EXPECT_DOUBLE_EQ(reg_.lejos[0].second, 1.5);
    ASSERT_TRUE(b->recibir(4, 1, "machete"));
    EXPECT_FALSE(b->vivo());
    EXPECT_TRUE(b->_en_copla);
}

TEST_F(DiabloPelea, TrasLaEmbestidaYaceInofensivoVuelaInofensivoYVuelveAHerirAlTocarlo) {
    G.debug.diablo = "2";
    DiabloPrueba* b = jefe(DiabloPrueba::Guion::embestida);
    ASSERT_TRUE(b);
    ASSERT_GT(hasta([&] { return b->_embistiendo; }, 900), 0);
    // Needs the wait above: the flag is also false before the dive starts, and this one would then
    // end at once.
    ASSERT_GT(hasta([&] { return !b->_embistiendo; }, 60), 0);
    EXPECT_FALSE(b->contacto);
    const float suelo_caja = b->caja().bottom();
    EXPECT_FLOAT_EQ(suelo_caja, jefes_prueba::arena_nivel::SUELO - 2);
    const int pasos = hasta([&] { return b->contacto; }, 300);
    ASSERT_GT(pasos, 0);
    // 2.1 s is 126 steps at 60 a second, and the margin allows about three either way.
    EXPECT_NEAR(pasos / 60.0, 1.4 + 0.7, 0.05);  // the stun, then the flight
    EXPECT_NEAR(b->position.y, b->y_vuelo(), 0.01);
    cuadros(30);
    EXPECT_TRUE(b->contacto);
}

// ------------------------------------------------------------------ the final verses

TEST_F(DiabloPelea, UnaPulsacionEnLosPrimerosInstantesDelVersoNoCuenta) {
    G.debug.gesto = true;
    DiabloPrueba* b = jefe(DiabloPrueba::Guion::nada, Json::array({"uno", "dos", "tres"}));
    ASSERT_TRUE(b);
    ASSERT_GT(hasta([&] { return b->_verso == 0; }, 300), 0);
    EXPECT_FALSE(b->_cantado);
    pulsar("ok");  // within the first 0.35 s
    // Half a second carries the verse past its first 0.35 s, which shows that the early press was
    // dropped and not kept for later.
    cuadros(30);
    EXPECT_FALSE(b->_cantado);
    pulsar("copla");
    EXPECT_TRUE(b->_cantado);
    // The next verse waits again for its own press.
    ASSERT_GT(hasta([&] { return b->_verso == 1; }, 300), 0);
    // Two seconds with no press, long enough to show that the verse does not sing itself.
    cuadros(120);
    EXPECT_FALSE(b->_cantado);
}

TEST_F(DiabloPelea, UnSoloVersoLoCantaLaOtraVozSinPulsar) {
    G.debug.gesto = true;
    // A lone verse is both first and last, and the last one needs no press.
    DiabloPrueba* b = jefe(DiabloPrueba::Guion::nada, Json::array({"y el alba, hijo, te nombra."}));
    ASSERT_TRUE(b);
    ASSERT_GT(hasta([&] { return b->_verso == 0; }, 300), 0);
    ASSERT_GT(hasta([&] { return b->_cantado; }, 120), 0);
    EXPECT_DOUBLE_EQ(b->_alba, 1.0);
    // -1 is also the value before the first verse, so it marks the end only because verse 0 was
    // seen earlier.
    ASSERT_GT(hasta([&] { return b->_verso == -1; }, 600), 0);
    EXPECT_DOUBLE_EQ(b->_blanco, 1.0);
    EXPECT_FLOAT_EQ(b->modulate.a, 0.0f);
    EXPECT_EQ(nivel_->estado, "victoria");
}

TEST_F(DiabloPelea, LaVozDeUnVersoNoLaCortaElSiguiente) {
    auto s = std::make_unique<SonidoPrueba>();
    // The raw pointer is taken before the move, because the installed sound owns the object
    // afterwards and the test still reads its list.
    SonidoPrueba* sonido = s.get();
    sonido->arbol = arbol_.get();
    instalar_snd(std::move(s));
    G.debug.gesto = true;
    G.debug.auto_ = true;  // every verse sung 0.8 s after it shows
    DiabloPrueba* b = jefe(DiabloPrueba::Guion::nada, Json::array({"uno", "dos", "tres"}));
    ASSERT_TRUE(b);
    // The three clips are required too, since -1 alone would already be true before the duel.
    // Three clips of 300 steps take 900, well inside the limit.
    ASSERT_GT(hasta([&] { return b->_verso == -1 && sonido->voces.size() == 3; }, 2400), 0);
    EXPECT_EQ(sonido->voces[0].first, "copla_01");
    EXPECT_EQ(sonido->voces[2].first, "copla_03");
    // Verses sung after 0.8 s, or 48 steps, would cut a 300-step clip short, so a gap of at least
    // 300 shows that the duel waits for the voice.
    for (size_t i = 1; i < sonido->voces.size(); ++i)
        EXPECT_GE(sonido->voces[i].second - sonido->voces[i - 1].second, 300u) << i;
}

}  // namespace
