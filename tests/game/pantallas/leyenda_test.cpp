// The legend reader: its pages, the screen that follows it, the library flag, the voice's
// typing speed and the camera's framing as rules; then the reader in a real tree under the
// root node, over a small legend file of its own: the story road by day, the facts turning
// over visits, skipping, paging back and forth in the library, voiced pages, missing sheets.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "game/nucleo/ayuda.h"
#include "game/pantallas/ayuda_pantallas.h"
#include "game/ui/lienzo_prueba.h"
#include "nucleo/acciones.h"
#include "pantallas/leyenda.h"
#include "pantallas/mapa_pais.h"
#include "sonido/snd.h"

namespace {

using eng::Json;
using eng::Rect2;
using eng::Vec2;

mapa_viaje::Ficha ficha(const char* json) { return mapa_viaje::ficha_de(Json::parse(json)); }

// Flattens the pages so that one comparison checks their number, order, titles and texts at once.
// Brackets mark a page without a title, so a legend paragraph can't pass for a titled page that
// has the same text.
std::vector<std::string> titulos(const std::vector<Leyenda::Pagina>& ps) {
    std::vector<std::string> v;
    for (const auto& p : ps) v.push_back(p.titulo.empty() ? "[" + p.texto + "]" : p.titulo + ": " + p.texto);
    return v;
}

TEST(Leyenda, PagesOfASheet) {
    // The empty paragraph and the blank fact are there to be dropped: two paragraphs and three
    // facts are left. The blank fact must not take a turn either, or the second visit below would
    // show nothing instead of H2.
    const mapa_viaje::Ficha f = ficha(R"({"id": "uno", "leyenda": ["A.", "", "B."], "ensena": "E.",
                                          "sabias_que": ["H1", " ", "H2", "H3"], "en_el_juego": "J."})");
    struct Case {
        const char* name;
        bool biblio;
        int turno;
        std::vector<std::string> paginas;
    };
    // In story mode one fact is shown, picked by the visit number modulo the three facts that are
    // left: visit 3 gives 3 % 3 = 0, so H1 again. The library ignores the visit number, and its 5
    // changes nothing.
    const Case cases[] = {
        {"story mode, first visit", false, 0, {"[A.]", "[B.]", "QUÉ ENSEÑA: E.", "¿SABÍAS QUE...?: H1", "EN EL JUEGO...: J."}},
        {"story mode, second visit", false, 1, {"[A.]", "[B.]", "QUÉ ENSEÑA: E.", "¿SABÍAS QUE...?: H2", "EN EL JUEGO...: J."}},
        {"story mode, fourth visit wraps", false, 3, {"[A.]", "[B.]", "QUÉ ENSEÑA: E.", "¿SABÍAS QUE...?: H1", "EN EL JUEGO...: J."}},
        {"library: every fact, numbered", true, 5,
         {"[A.]", "[B.]", "QUÉ ENSEÑA: E.", "¿SABÍAS QUE...? · 1 DE 3: H1", "¿SABÍAS QUE...? · 2 DE 3: H2",
          "¿SABÍAS QUE...? · 3 DE 3: H3", "EN EL JUEGO...: J."}},
    };
    for (const Case& k : cases) EXPECT_EQ(titulos(Leyenda::paginas_de(f, k.biblio, k.turno)), k.paginas) << k.name;

    const auto ps = Leyenda::paginas_de(f, false, 0);
    // Clip names number the paragraphs from 1 by their place in the file, before blank ones are
    // dropped. Filling or blanking a paragraph therefore doesn't rename the clips of those after
    // it.
    EXPECT_EQ(ps[0].voz, "leyenda_uno_1");
    EXPECT_EQ(ps[1].voz, "leyenda_uno_3") << "the empty paragraph still counts";
    EXPECT_EQ(ps[2].voz, "");
    // Index 4 is the last of the five story pages: two paragraphs, the teaching, one fact, then
    // the game note.
    EXPECT_EQ(ps[4].titulo_color, Leyenda::JUEGO);

    // One fact as a text, no numbering in the library; a sheet with nothing else has no pages.
    EXPECT_EQ(titulos(Leyenda::paginas_de(ficha(R"({"id": "x", "sabias_que": "Solo."})"), true, 0)),
              std::vector<std::string>{"¿SABÍAS QUE...?: Solo."});
    // Blank paragraphs and blank facts count as nothing, so this sheet gives an empty list.
    // Callers must check for that before they take page 0.
    EXPECT_TRUE(Leyenda::paginas_de(ficha(R"({"id": "x", "leyenda": ["", ""], "sabias_que": ["  "]})"), false, 0).empty());
    // An id that is no plain name never becomes a clip name.
    EXPECT_EQ(Leyenda::paginas_de(ficha(R"({"id": "../uno", "leyenda": ["A."]})"), false, 0)[0].voz, "");
}

TEST(Leyenda, WhatFollowsTheReader) {
    struct Case {
        const char* siguiente;
        bool biblio;
        int jornada;
        const char* sale;
    };
    // The order of precedence: a screen named in the data wins over everything, then the library
    // goes back to its list, and then the day decides. Day 0 leads to the title and day 10 to the
    // ending, while days 1 to 9 name no screen here and leave the step to the next day to the
    // reader.
    for (Case k : {Case{"", false, 0, "titulo"}, Case{"", false, 1, ""}, Case{"", false, 3, ""}, Case{"", false, 9, ""},
                   Case{"", false, 10, "final"}, Case{"", true, 3, "leyendas"}, Case{"cancionero", true, 3, "cancionero"},
                   Case{"cancionero", false, 10, "cancionero"}})
        EXPECT_EQ(Leyenda::siguiente_de(k.siguiente, k.biblio, k.jornada), k.sale)
            << "'" << k.siguiente << "' " << k.biblio << " " << k.jornada;
}

TEST(Leyenda, LibraryFlagFromData) {
    struct Case {
        Json v;
        bool biblio;
    };
    // Text is trimmed and its case ignored before it is compared, so " NO " and "False" are both a
    // no. Other words count as a yes, even "x"; a number is a yes unless it is 0, and null is a
    // no.
    for (const Case& k : {Case{true, true}, Case{false, false}, Case{"1", true}, Case{"si", true}, Case{" NO ", false},
                          Case{"False", false}, Case{"0", false}, Case{"", false}, Case{" ", false}, Case{"x", true},
                          Case{0, false}, Case{2, true}, Case{Json(), false}})
        EXPECT_EQ(Leyenda::biblioteca_de(k.v), k.biblio) << k.v.dump();
}

TEST(Leyenda, VoiceSpeedAndCameraFraming) {
    // 200 letters are typed in 8.5 s of a 10 s clip, about 23.5 a second, so the text stands
    // complete 1.5 s before the voice ends.
    EXPECT_NEAR(Leyenda::vel_con_voz(200, 10), 200 / 8.5, 1e-9);
    // Five letters spread over 100 s would come far slower than one a second, hence the floor.
    EXPECT_EQ(Leyenda::vel_con_voz(5, 100), 10.0) << "never below 10 a second";
    // The typing time has a floor too: 10 letters in 0.5 s are 20 a second.
    EXPECT_EQ(Leyenda::vel_con_voz(10, 0.2), 20.0) << "a very short clip counts as 0.5 s";

    const Vec2 vista{640, 360}, foco{265, 225};
    const Rect2 de{10, 10, 100, 100};
    struct Case {
        const char* name;
        int pag;
        bool parrafo;
        double t, voz;
        Vec2 vista;
        Rect2 sale;
    };
    // Later paragraph pages use a frame 480 wide whose height follows the view's shape: 480 * 360
    // / 640 = 270. It is centred on the focus, x = 265 - 240 = 25, with the focus 36 % down, y =
    // 225 - 0.36 * 270 = 127.8. The frame then drifts 8 px to the right, over 14 s when there is
    // no voice or over the clip's length: half of a 10 s clip gives 4 px, so 29.
    const Case cases[] = {
        {"a sheet page stays put", 3, false, 5, 0, vista, de},
        {"first page, at once", 0, true, 0, 0, vista, Leyenda::VINETA_DE},
        {"first page, pushed in", 0, true, 20, 0, vista, Leyenda::VINETA_A},
        {"later page at its start", 1, true, 0, 0, vista, {25, 127.8f, 480, 270}},
        {"later page, drifted over 14 s", 2, true, 14, 0, vista, {33, 127.8f, 480, 270}},
        {"later page, drifted over its voice", 2, true, 5, 10, vista, {29, 127.8f, 480, 270}},
        {"wider view: a flatter framing, its left edge clamped", 1, true, 0, 0, {960, 360}, {160, 160.2f, 480, 180}},
    };
    for (const Case& k : cases) {
        // The case whose name starts with 'w' gets a focus far to the right, so renaming a case
        // can change its input. There x = 600 - 240 = 360 is clamped to 160, which puts the right
        // edge at 640, and y = 225 - 0.36 * 180 = 160.2.
        const Rect2 r = Leyenda::encuadre(k.pag, k.parrafo, k.t, k.voz, k.name[0] == 'w' ? Vec2{600, 225} : foco,
                                          k.vista, de);
        EXPECT_NEAR(r.pos.x, k.sale.pos.x, 1e-3) << k.name;
        EXPECT_NEAR(r.pos.y, k.sale.pos.y, 1e-3) << k.name;
        EXPECT_NEAR(r.size.x, k.sale.size.x, 1e-3) << k.name;
        EXPECT_NEAR(r.size.y, k.sale.size.y, 1e-3) << k.name;
    }
}

TEST(Leyenda, DarkPicturesAreLifted) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no renderer";
    struct Case {
        const char* name;
        float gris;       // the picture's grey
        float claros;     // grey of half its top row (about 1 % of the samples), or -1 for none
        double realce;
    };
    // Below a brightness of 0.5 the gain is 0.75 / brightness, capped at 1.8: 0.45 gives 1.67,
    // while 0.2 would give 3.75 and gets the cap. At exactly 0.5 there is no lift at all, so the
    // gain jumps there from 1.5 to 1. Black must reach the cap without a division by zero.
    const Case cases[] = {
        {"bright enough", 0.6f, -1, 1.0},       {"exactly half", 0.5f, -1, 1.0},
        {"a little dark", 0.45f, -1, 0.75 / 0.45}, {"dark: at most 1.8", 0.2f, -1, 1.8},
        {"black: at most 1.8", 0.0f, -1, 1.8},  {"a few bright pixels do not count", 0.45f, 1.0f, 0.75 / 0.45},
    };
    for (const Case& k : cases) {
        eng::Image img(160, 90, eng::Color{k.gris, k.gris, k.gris});
        // 80 white pixels of 14400. If the brightest pixel were the measure, they would turn the
        // lift off for a picture that is still dark.
        if (k.claros >= 0)
            for (int x = 0; x < 80; ++x) img.set_pixel(x, 0, eng::Color{k.claros, k.claros, k.claros});
        EXPECT_NEAR(Leyenda::realce(eng::Texture::from_image(img)), k.realce, 0.01) << k.name;
    }
    // A missing picture has a neutral gain, so the caller can multiply by it without a check.
    EXPECT_EQ(Leyenda::realce(nullptr), 1.0);

    // The lifted copy multiplies the colours (a white wash would raise blue as much as red).
    const eng::TexturePtr oscura = eng::Texture::from_image(eng::Image(64, 36, eng::Color{0.4f, 0.2f, 0.05f}));
    const eng::TexturePtr clara = eng::Texture::from_image(eng::Image(64, 36, eng::Color{0.9f, 0.8f, 0.7f}));
    // Pointers are compared, not pixels: a bright picture comes back as the very same texture and
    // costs no extra memory.
    EXPECT_EQ(Leyenda::realzada(clara), clara) << "no lift, no copy";
    const eng::TexturePtr r = Leyenda::realzada(oscura);
    ASSERT_NE(r, oscura);
    // Equal pointers show that the copy is kept per source texture; otherwise each call would
    // build a new one.
    EXPECT_EQ(Leyenda::realzada(oscura), r) << "made once";
    // The copy is drawn unscaled at the origin of a canvas of its own size, so the pixel read back
    // is the texture's own colour.
    const eng::Image vista = ui_prueba::dibujar(64, 36, [&](eng::Canvas& c) { c.texture(r, {0, 0}); });
    const eng::Color p = vista.get_pixel(10, 10);
    // The gain is at its cap: 0.4 * 1.8 = 0.72, 0.2 * 1.8 = 0.36 and 0.05 * 1.8 = 0.09. The ratios
    // between the channels, and so the hue, stay as they were.
    EXPECT_NEAR(p.r, 0.72f, 0.01f);
    EXPECT_NEAR(p.g, 0.36f, 0.01f);
    EXPECT_NEAR(p.b, 0.09f, 0.01f);
}

// ------------------------------------------------------------------ in a tree

// The audio service as a list of what was asked of it; voices have the lengths it is given.
class Grabadora : public Sonido {
public:
    std::vector<std::string> llamadas;
    // Clip lengths in seconds by clip name. A test fills this before it opens the reader, because
    // the length is asked for when a page opens.
    std::map<std::string, double> voces;
    // Logs the name and the pitch with one decimal, the exact text that cuenta() looks for, such
    // as "sfx select 1.1". The last argument is left out of the log.
    void sfx(const std::string& n, double tono, double) override { llamadas.push_back("sfx " + n + eng::strf(" %.1f", tono)); }
    // The request is logged even for an unknown clip, which then has length 0.
    double voz(const std::string& n) override {
        llamadas.push_back("voz " + n);
        auto it = voces.find(n);
        return it == voces.end() ? 0.0 : it->second;
    }
    void callar_voz() override { llamadas.push_back("callar_voz"); }
};

// Sheet "tres" has an empty middle paragraph, so it makes 2 + 1 + 1 + 1 = 5 pages in the story and
// 2 + 1 + 3 + 1 = 7 in the library. "vacia" exists but yields no page. The %LARGA% mark is filled
// in by SetUp.
const char* LEYENDAS = R"({
    "fichas": [
        {"id": "tres", "jornada": 3, "nombre": "La de tres", "estados": ["Centro"],
         "leyenda": ["Primera página, bastante más larga, para que tarde un buen rato en escribirse entera.", "", "Tercera página."], "ensena": "Enseña.",
         "sabias_que": ["H1", "H2", "H3"], "en_el_juego": "Juego."},
        {"id": "diez", "jornada": 10, "leyenda": ["Sola."]},
        {"id": "vacia", "jornada": 6, "leyenda": [""]},
        {"id": "larga", "jornada": 7, "leyenda": ["%LARGA%"]}
    ],
    "mapa": [{"jornada": 3, "lat": 2, "lon": 2, "lugar": "Aquí", "estado": "Centro"}]
})";

class LectorLeyenda : public prueba::EscenaDePantalla {
protected:
    // The real resource root has to be read before it is replaced, since TearDown puts it back.
    // The files are written before the root is switched and the memories dropped, so the first
    // read finds them complete.
    void SetUp() override {
        EscenaDePantalla::SetUp();
        raiz_ = eng::files::resource_root();
        datos_ = prueba::carpeta_temporal();
        // The game's own font and pictures, and a legend file of the test's own.
        std::filesystem::create_directory_symlink(std::filesystem::path(raiz_) / "assets", datos_ + "/assets");
        std::string leyendas = LEYENDAS;
        // Exactly 200 letters, so the typing speed of the voiced page can be worked out by hand.
        leyendas.replace(leyendas.find("%LARGA%"), 7, std::string(200, 'a'));
        eng::files::write_atomic(datos_ + "/data/leyendas.json", leyendas);
        eng::files::write_atomic(datos_ + "/data/venezuela_contorno.json",
                                 R"({"contorno": [[0, 0], [0, 4], [4, 4], [4, 0]], "estados": {"Centro": {"centro": [2, 2]}}})");
        eng::files::set_resource_root(datos_);
        mapa_viaje::_olvidar();
        // The visit counts are static and outlive the readers. Left over from another test, they
        // would shift which fact comes first.
        Leyenda::_visitas.clear();
        auto g = std::make_unique<Grabadora>();
        // The sound service owns the recorder from the next line on. This plain pointer is good
        // until TearDown installs nullptr.
        snd_ = g.get();
        instalar_snd(std::move(g));
        con_todas_las_pantallas();
        // Comes after con_todas_las_pantallas() so that this name leads to the real reader, while
        // the other screens only leave their names in creadas_.
        componentes::registrar("pantallas/leyenda", [] { return std::make_unique<Leyenda>(); });
    }
    void TearDown() override {
        instalar_snd(nullptr);
        mapa_viaje::_olvidar();
        Leyenda::_visitas.clear();
        eng::files::set_resource_root(raiz_);
        // remove_all deletes the assets link itself and doesn't follow it, so the game's own
        // assets stay.
        std::filesystem::remove_all(datos_);
        EscenaDePantalla::TearDown();
    }

    // A new tree and root node with the reader as its first screen; the run's memories kept
    // unless `olvidar`.
    Leyenda* abrir(std::vector<std::string> args, bool olvidar = true) {
        // Runs from the second opening of a test on. The old tree dies here with its reader, so
        // pointers from an earlier abrir() are dead afterwards.
        if (main_) {
            arbol_ = std::make_unique<eng::SceneTree>();
            // Input is a singleton that would otherwise still point at the tree just destroyed.
            eng::Input::get().set_tree(arbol_.get());
            creadas_.clear();
            G.reiniciar();
            // Set after reiniciar(), so whatever that call does, the test run doesn't write the
            // player's saved state.
            G.persistir = false;
        }
        if (olvidar) Leyenda::_visitas.clear();
        args.insert(args.begin(), "--pantalla=leyenda");
        arrancar(std::move(args));
        cuadros(1);
        return lector();
    }
    // Null once another screen is the current one, which the tests use to see that the reader has
    // gone.
    Leyenda* lector() const { return dynamic_cast<Leyenda*>(main_->actual.get()); }
    // Frames until the reader has gone and another screen stands; its name, or "" after `tope`.
    std::string siguiente(int tope = 900) {
        // The reader's own factory records nothing, so the first entry in creadas_ is the screen
        // that follows it. 900 frames are 15 s at 60 a second.
        for (int i = 0; i < tope && !creadas_.size(); ++i) cuadros(1);
        return creadas_.empty() ? "" : creadas_.back().nombre;
    }
    int cuenta(const std::string& llamada) const {
        return static_cast<int>(std::count(snd_->llamadas.begin(), snd_->llamadas.end(), llamada));
    }

    std::string raiz_, datos_;
    Grabadora* snd_ = nullptr;
};

TEST_F(LectorLeyenda, StoryRoadFollowsTheCampaignsDay) {
    // The legend shown is the data's day 3 in every case; what follows is G's day.
    struct Case {
        const char* jornada;
        const char* pantalla;
        int jornada_despues;
        const char* flujo;
    };
    // "--jornada" sets G's day and "--datos" picks the sheet, so the two can differ. The flow line
    // names the sheet's day, j3, while the step is counted from G's: 3 becomes 4, and 10 and 0
    // stay.
    for (Case k : {Case{"3", "tarjeta", 4, "FLUJO leyenda j3 -> tarjeta j4"},
                   Case{"10", "final", 10, "FLUJO leyenda j3 -> final"},
                   Case{"0", "titulo", 0, "FLUJO leyenda j3 -> titulo"}}) {
        // The capture starts before the reader opens and is read once it has gone, so the flow
        // line falls inside it.
        testing::internal::CaptureStdout();
        Leyenda* l = abrir({std::string("--jornada=") + k.jornada, "--datos=jornada:3", "--auto"});
        ASSERT_TRUE(l) << k.jornada;
        EXPECT_EQ(l->_id, "tres");
        EXPECT_EQ(siguiente(), k.pantalla) << k.jornada;
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(std::string(k.flujo) + "\n"), std::string::npos) << out;
        EXPECT_EQ(G.jornada, k.jornada_despues);
    }
}

TEST_F(LectorLeyenda, FactsTakeTurnsOverStoryVisits) {
    // One tree serves all the visits, and they go through ir() as in play. Automatic mode turns
    // the pages and ends each reading without a key press.
    arrancar({"--pantalla=titulo", "--auto"});
    cuadros(30);
    std::vector<std::string> hechos;
    auto visita = [&](const Json& datos) {
        main_->ir("leyenda", datos);
        for (int i = 0; i < 60 && !lector(); ++i) cuadros(1);
        Leyenda* l = lector();
        // Gives up without a crash. The list of facts then comes out short and the comparison at
        // the end fails.
        if (!l) return;
        // Matches the start of the title, because in the library it goes on with the fact's
        // number.
        for (const auto& p : l->_paginas)
            if (p.titulo.rfind(Leyenda::T_SABIAS, 0) == 0) hechos.push_back(p.texto);
        // Waits until this reader is gone. Otherwise the next visit would find the old one at once
        // and collect its pages again.
        for (int i = 0; i < 300 && lector(); ++i) cuadros(1);
    };
    visita({{"jornada", 3}});
    visita({{"jornada", 3}});
    visita({{"id", "tres"}, {"biblioteca", true}, {"siguiente", "titulo"}});
    visita({{"jornada", 3}});
    visita({{"jornada", 3}});
    // By visit: H1, H2, then the library's H1 H2 H3, then H3, then H1 again. Had the library used
    // up a turn, the fourth visit would show H1.
    EXPECT_EQ(hechos, (std::vector<std::string>{"H1", "H2", "H1", "H2", "H3", "H3", "H1"}))
        << "the library shows all three and leaves the turn alone";
}

TEST_F(LectorLeyenda, SkipArmsFirstAndHoldingEnds) {
    Leyenda* l = abrir({"--jornada=3", "--datos=jornada:3"});
    cuadros(5);
    pulsar("pausa");  // before 0.3 s: nothing
    EXPECT_EQ(l->_armado, 0.0);
    cuadros(20);
    pulsar("pausa");
    EXPECT_FALSE(l->_fin);
    // The first press opens a window of about 2.5 s, and a second press inside it ends the
    // reading.
    EXPECT_GT(l->_armado, 2.4);
    cuadros(160);  // 2.7 s later the skip has disarmed: this press arms it again
    pulsar("pausa");
    EXPECT_FALSE(l->_fin);
    // Half a second is well inside the window just opened.
    cuadros(30);
    pulsar("pausa");
    EXPECT_TRUE(l->_fin);
    EXPECT_EQ(siguiente(), "tarjeta");

    l = abrir({"--jornada=3", "--datos=jornada:3"});
    cuadros(20);
    // Pressed without a release, so the hold keeps counting: 58 frames are 0.97 s and 61 are 1.02
    // s, on either side of the one second that ends it.
    eng::Input::get().action_press("pausa");
    cuadros(58);
    EXPECT_FALSE(l->_fin) << "held a little under a second (and armed by its press)";
    cuadros(3);
    EXPECT_TRUE(l->_fin);
    // Input outlives the test, so a key left down would reach the next one.
    eng::Input::get().action_release("pausa");
}

TEST_F(LectorLeyenda, LibraryPagesBackAndForth) {
    Leyenda* l = abrir({"--jornada=1", "--datos=id:tres,biblioteca"});
    ASSERT_TRUE(l);
    EXPECT_TRUE(l->_biblio);
    EXPECT_EQ(l->_jornada, 3) << "found by id, the sheet's own day";
    ASSERT_EQ(l->_paginas.size(), 7u);
    cuadros(20);
    pulsar("izq");
    EXPECT_EQ(l->_pag, 0) << "nothing before the first page";
    pulsar("der");
    EXPECT_EQ(l->_pag, 0) << "the first request completes the text";
    EXPECT_TRUE(l->_maq.completa());
    pulsar("der");
    EXPECT_EQ(l->_pag, 1);
    pulsar("izq");
    EXPECT_EQ(l->_pag, 0);
    // Two presses each way but one sound each: the press that completes the text and the one that
    // goes back from the first page don't play the page sound.
    EXPECT_EQ(cuenta("sfx select 1.1"), 1);
    EXPECT_EQ(cuenta("sfx select 0.9"), 1);
    // The story needs two presses or a hold here, since leaving it moves the campaign on. The
    // library loses nothing by closing.
    pulsar("pausa");
    EXPECT_TRUE(l->_fin) << "one press leaves the library";
    EXPECT_EQ(siguiente(), "leyendas");
}

TEST_F(LectorLeyenda, AVoicedPageTypesWithItsClipAndTurnsAfterIt) {
    snd_->voces["leyenda_larga_1"] = 10.0;
    Leyenda* l = abrir({"--jornada=7", "--datos=jornada:7,siguiente:titulo"});
    ASSERT_TRUE(l);
    EXPECT_NEAR(l->_maq.vel, 200 / 8.5, 1e-6);
    EXPECT_FALSE(l->_maq.sonido);
    // With the frame run by abrir() this makes 647 frames, 10.783 s, just short of 10 + 0.8. Two
    // more give 10.817 s. No key is pressed: the end of the clip turns the page, and as the sheet
    // has no other page the reader ends.
    cuadros(60 * 10 + 46);  // 10.78 s
    EXPECT_FALSE(l->_fin);
    cuadros(2);
    EXPECT_TRUE(l->_fin) << "the clip's end + 0.8 s";
    EXPECT_EQ(cuenta("voz leyenda_larga_1"), 1);
}

TEST_F(LectorLeyenda, OpensOnTheAskedPage) {
    Leyenda* l = abrir({"--datos=id:tres,biblioteca,pagina:2"});
    ASSERT_TRUE(l);
    EXPECT_EQ(l->_pag, 2);
    // No earlier page has left a framing behind, so the camera starts from the first picture's.
    EXPECT_EQ(l->_cam_de, Leyenda::VINETA_DE);
    // The pages before the asked one are not opened on the way, or the first clip would have been
    // requested.
    EXPECT_EQ(cuenta("voz leyenda_tres_1"), 0);
    l = abrir({"--datos=id:tres,biblioteca,pagina:99"});
    EXPECT_EQ(l->_pag, 6) << "clamped to the last page";
}

TEST_F(LectorLeyenda, WithoutASheetItEndsAtOnce) {
    struct Case {
        const char* datos;
        const char* pantalla;
    };
    // An unknown id and a sheet with nothing but a blank paragraph are treated alike. The reader
    // has already ended after its first frame and still goes where a full reading would: to the
    // next day's card, or to the list from the library.
    for (Case k : {Case{"--datos=id:nadie", "tarjeta"}, Case{"--datos=jornada:6", "tarjeta"},
                   Case{"--datos=id:nadie,biblioteca", "leyendas"}}) {
        Leyenda* l = abrir({"--jornada=2", k.datos});
        ASSERT_TRUE(l) << k.datos;
        EXPECT_TRUE(l->_fin) << k.datos;
        EXPECT_EQ(siguiente(), k.pantalla) << k.datos;
    }
    eng::files::write_atomic(datos_ + "/data/leyendas.json", R"({"fichas": []})");
    // Without this the sheets remembered from the cases above would be used and the new file never
    // read.
    mapa_viaje::_olvidar();
    EXPECT_TRUE(abrir({"--jornada=2"})->_fin);
}

}  // namespace
