// The songbook in a real tree under the real root node, with the mixed audio service on the
// frame clock and a small catalogue of tiny tracks: what plays on entry, the transport and its
// wrap-around, the play modes at a track's end, seeking, leaving and coming back, the legend
// sheet and its resumption, taps and drags, and the title menu's way in and out.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/canvas_drawer.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "game/nucleo/ayuda.h"
#include "game/pantallas/ayuda_pantallas.h"
#include "game/sonido/snd_ayuda.h"
#include "game/ui/lienzo_prueba.h"
#include "nucleo/acciones.h"
#include "pantallas/cancionero.h"
#include "pantallas/titulo.h"
#include "sonido/sonido.h"

namespace {

using eng::Json;
// One frame at 60 per second. segundos() converts with the same 60, so the two have to change
// together.
constexpr double CUADRO = 1.0 / 60;

// Four tracks: two sung (the first is the menus' music), a short sung one and an instrumental.
const char* CATALOGO = R"({"canciones": [
  {"id": "cancion_j01", "titulo": "Sabana", "jornada": 1, "dur": 4, "ficha": "jinete", "portada": "ui/no_existe.png",
   "sincronizada": true, "estrofas": [{"versos": [{"v": "uno", "t": 0.5}, {"v": "dos", "t": 1.5}]}]},
  {"id": "title", "titulo": "Tema", "cantada": false, "dur": 3},
  {"id": "cancion_j02", "titulo": "Candileja", "jornada": 2, "dur": 30, "estrofas": [
   {"versos": [{"v": "una"}, {"v": "dos"}, {"v": "tres"}, {"v": "cuatro"}]},
   {"versos": [{"v": "cinco"}, {"v": "seis"}, {"v": "siete"}, {"v": "ocho"}]},
   {"versos": [{"v": "nueve"}, {"v": "diez"}, {"v": "once"}, {"v": "doce"}]}]},
  {"id": "cancion_j03", "titulo": "Corta", "jornada": 3, "dur": 1.5}
]})";

// Fixture that gives each test its own resource folder and a mixed audio service with virtual
// output. The tree, the main node and the list of created screens come from the base class.
class PantallaCancionero : public prueba::EscenaDePantalla {
protected:
    void SetUp() override {
        EscenaDePantalla::SetUp();
        // These two are static and outlive the screen, so without the reset a test would start in
        // the play mode, or with the remembered song, of the one before it.
        Cancionero::_repetir = false;
        Cancionero::_recuerdo = {};
        raiz_ = prueba::carpeta_temporal();
        // The previous root is kept for TearDown. Later tests in the same process would otherwise
        // look for their resources in a deleted folder.
        raiz_vieja_ = eng::files::resource_root();
        eng::files::set_resource_root(raiz_);
        ASSERT_TRUE(snd_prueba::escribir_bytes(raiz_ + "/data/canciones.json", CATALOGO));
        // The game's font, so that texts measure as in the game.
        std::filesystem::create_directories(raiz_ + "/assets/fonts");
        std::filesystem::copy_file(std::string(EVA_TEST_DIR) + "/../assets/fonts/pixel.ttf",
                                   raiz_ + "/assets/fonts/pixel.ttf");
        // The lengths match each track's "dur" in the catalogue, since the tests compare positions
        // and track ends in seconds. level_monte is not in the catalogue: it plays the part of
        // music from another screen.
        for (auto [n, s] : {std::pair{"cancion_j01", 4.0}, {"title", 3.0}, {"cancion_j02", 30.0}, {"cancion_j03", 1.5},
                            {"level_monte", 3.0}})
            ASSERT_TRUE(snd_prueba::escribir_sonido(raiz_ + "/assets/audio/" + n + ".ogg", snd_prueba::Tipo::OGG, s,
                                                    [](double t) { return 0.3f * static_cast<float>(std::sin(900 * t)); }));
        auto s = std::make_unique<SonidoMezclado>(SonidoMezclado::Salida::VIRTUAL, snd_prueba::FRECUENCIA);
        // The pointer is taken before the move, because instalar_snd receives the ownership. snd_
        // only borrows the service and must not be used once TearDown has installed null.
        snd_ = s.get();
        instalar_snd(std::move(s));
        con_componentes({"pantallas/titulo", "pantallas/leyenda", "pantallas/leyendas", "pantallas/mapa_viaje"});
        componentes::registrar("pantallas/cancionero", [] { return std::make_unique<Cancionero>(); });
    }
    void TearDown() override {
        EscenaDePantalla::TearDown();
        instalar_snd(nullptr);
        Cancionero::_repetir = false;
        Cancionero::_recuerdo = {};
        // Also static: the title test goes back to the menu through it, and a value left here
        // would reach the next test.
        Titulo::_volver_a.clear();
        eng::files::set_resource_root(raiz_vieja_);
        std::error_code ec;
        std::filesystem::remove_all(raiz_, ec);
    }

    // Frames of the tree with the sound on the same clock, as the program runs them.
    void pasar(int n) {
        // The tree goes first and the sound second, so a seek made during a frame is followed by
        // that same frame's playback. After one frame, a jump of 5 s therefore reads as 5 s plus
        // CUADRO.
        for (int i = 0; i < n; ++i) {
            arbol_->advance_frame(CUADRO);
            snd_->cuadro(CUADRO);
        }
    }
    // Rounds to whole frames, so that a product just under an integer does not lose one: 3.9 s is
    // 234 frames.
    void segundos(double s) { pasar(static_cast<int>(std::lround(s * 60))); }
    // The songbook as the first screen, with the given command-line data, after its start wait.
    Cancionero* abrir(const std::string& datos = "", int esperar = 20) {
        std::vector<std::string> args{"--pantalla=cancionero"};
        if (!datos.empty()) args.push_back("--datos=" + datos);
        arrancar(args);
        pasar(esperar);
        return cancionero();
    }
    // Gives null when the current screen is of another class. The pointer belongs to the main
    // node, so it has to be asked for again after each change of screen.
    Cancionero* cancionero() const { return dynamic_cast<Cancionero*>(main_->actual.get()); }
    // Row of a track in the screen's own order, which differs from the JSON: "title" is second in
    // the file but comes last here, after the sung ones. Gives -1 for an unknown id; the songbook
    // must be the current screen.
    int indice(const std::string& id) const {
        const auto& p = cancionero()->_pistas;
        for (size_t i = 0; i < p.size(); ++i)
            if (p[i].id == id) return static_cast<int>(i);
        return -1;
    }
    // An empty string covers both no songbook on screen and a songbook with no track, so tests can
    // compare without checking for null first.
    std::string elegida() const {
        const Cancionero* c = cancionero();
        return c && c->pista() ? c->pista()->id : "";
    }
    // The frame between press and release lets the screen see the action down, and the one after
    // the release lets the next call count as a new press. Two frames of music go by in each call.
    void pulsar(const char* accion) {
        eng::Input::get().action_press(accion);
        pasar(1);
        eng::Input::get().action_release(accion);
        pasar(1);
    }
    // One drawing of the whole tree: lays down the touch zones and the panels' rectangles.
    void dibujar() {
        eng::CanvasDrawer d;
        ui_prueba::dibujar(640, 360, [&](eng::Canvas& c) { d.draw(*arbol_, c, {640, 360}, nullptr); });
    }
    // Dispatches straight into the tree, so the handlers have run when this returns. That is why
    // tests can read the drag state without letting a frame pass.
    void evento(eng::InputType tipo, bool pulsado, eng::Vec2 p, int dedo = 0) {
        eng::InputEvent ev;
        ev.type = tipo;
        ev.pressed = pulsado;
        ev.position = p;
        ev.finger = dedo;
        arbol_->dispatch_input(ev);
    }
    // Press and release at the same point, with no movement between them, which the screen takes
    // as a tap. The position must come from zones laid down by an earlier dibujar().
    void tocar(eng::Vec2 p) {
        evento(eng::InputType::Touch, true, p);
        evento(eng::InputType::Touch, false, p);
        pasar(1);
    }
    eng::Vec2 centro_zona(const std::string& k, int i = 0) const {
        // The index counts only for "fila" zones, which repeat once per track. For other names the
        // first match is returned whatever its index, so "repetir" finds the button in its wide
        // and its compact form.
        for (const auto& z : cancionero()->_zonas)
            if (z.k == k && (k != "fila" || z.i == i)) return z.rect.pos + z.rect.size * 0.5f;
        ADD_FAILURE() << "no zone " << k;
        return {};
    }
    // Waits half a second for the exit to finish and gives the last screen that was created, or
    // null if none was.
    const prueba::Creada* pedida() {
        pasar(30);
        return creadas_.empty() ? nullptr : &creadas_.back();
    }

    std::string raiz_, raiz_vieja_;
    SonidoMezclado* snd_ = nullptr;
};

// ------------------------------------------------------------------ entry

TEST_F(PantallaCancionero, LoQueSuenaAlEntrar) {
    struct Caso {
        const char* que;
        const char* antes;  // the music playing when the screen opens ("" none)
        double antes_seg;   // and how far it got
        Cancionero::Recuerdo recuerdo;
        const char* datos;
        const char* suena;
        double desde;       // where it plays from, a margin for the frames since
        const char* volver;
    };
    // Together the cases fix an order of preference: a requested id that exists, then the
    // remembered song, then the music already playing if it is in the catalogue, then the first
    // track. A remembered song that is still playing keeps its current position, 1 s here, and
    // ignores the stored 20 s. The screen to return to comes from the data first, then from a
    // memory that was used, and is "titulo" otherwise.
    const Caso casos[] = {
        {"la del menú sigue sin reiniciar", "cancion_j01", 1.0, {}, "", "cancion_j01", 1.0, "titulo"},
        {"otra música: la primera desde el principio", "level_monte", 1.0, {}, "", "cancion_j01", 0, "titulo"},
        {"sin música: la primera", "", 0, {}, "", "cancion_j01", 0, "titulo"},
        {"pedida, aunque ya suene, desde el principio", "cancion_j01", 1.0, {}, "id:cancion_j01", "cancion_j01", 0,
         "titulo"},
        {"pedida con segundo", "", 0, {}, "id:cancion_j02,seg:12.5,volver:leyendas", "cancion_j02", 12.5, "leyendas"},
        {"pedida que no está", "cancion_j01", 1.0, {}, "id:no_existe", "cancion_j01", 1.0, "titulo"},
        {"vuelta de una leyenda", "cancion_j01", 1.0, {"cancion_j02", 20.0, "leyendas"}, "", "cancion_j02", 20.0,
         "leyendas"},
        {"vuelta, la recordada aún suena", "cancion_j02", 1.0, {"cancion_j02", 20.0, "leyendas"}, "", "cancion_j02",
         1.0, "leyendas"},
        {"vuelta con otro volver en los datos", "", 0, {"cancion_j02", 20.0, "leyendas"}, "volver:mapa", "cancion_j02",
         20.0, "mapa"},
        {"lo pedido gana al recuerdo", "", 0, {"cancion_j02", 20.0, "leyendas"}, "id:title", "title", 0, "titulo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        // Each case gets a fresh tree, and replacing the old one destroys the previous songbook.
        // The input has to be pointed at the new tree. The audio service is shared by all the
        // cases, so its music is stopped by hand.
        arbol_ = std::make_unique<eng::SceneTree>();
        eng::Input::get().set_tree(arbol_.get());
        snd_->parar_musica(0);
        if (*c.antes) {
            snd_->musica(c.antes);
            snd_->mover_musica(c.antes_seg);
        }
        Cancionero::_recuerdo = c.recuerdo;
        // Only one frame of waiting, because the position is checked to 0.06 s, less than four
        // frames.
        Cancionero* s = abrir(c.datos, 1);
        ASSERT_TRUE(s);
        EXPECT_EQ(snd_->musica_actual(), c.suena);
        EXPECT_EQ(elegida(), c.suena);
        EXPECT_NEAR(snd_->posicion_musica(), c.desde, 0.06);
        EXPECT_EQ(s->_volver, c.volver);
        EXPECT_TRUE(Cancionero::_recuerdo.id.empty()) << "the memory is taken on entry";
    }
}

TEST_F(PantallaCancionero, SinCatalogoNadaCambiaYSoloSeVuelve) {
    // Removed before the screen is opened, so that it starts with an empty track list.
    std::filesystem::remove(raiz_ + "/data/canciones.json");
    snd_->musica("level_monte");
    Cancionero* s = abrir();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->_pistas.empty());
    EXPECT_EQ(s->pista(), nullptr);
    EXPECT_EQ(snd_->musica_actual(), "level_monte");
    // No track to select: the arrows, ok and the transport do nothing and nothing breaks.
    pulsar("abajo");
    pulsar("arriba");
    pulsar("ok");
    // Called directly too, so that the methods themselves are shown to cope with an empty list: -1
    // is no valid row, and there is no song to pause or to seek in.
    s->_poner(-1);
    s->_alternar();
    s->_saltar(5);
    dibujar();
    EXPECT_EQ(snd_->musica_actual(), "level_monte");
    // This action leaves the screen, in spite of its name; pausing the song is done with "ok".
    pulsar("pausa");
    const prueba::Creada* p = pedida();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nombre, "titulo");
}

// ------------------------------------------------------------------ transport and modes

TEST_F(PantallaCancionero, AnteriorDelPrimeroEsElUltimoYSiguienteDelUltimoElPrimero) {
    Cancionero* s = abrir();
    ASSERT_EQ(elegida(), "cancion_j01");
    // With four tracks, going up from row 0 lands on row 3, the instrumental, and going down from
    // row 3 lands on row 0. The buttons must give the same two jumps as the keys.
    const int n = static_cast<int>(s->_pistas.size());
    pulsar("arriba");
    EXPECT_EQ(s->_sel, n - 1);
    EXPECT_EQ(snd_->musica_actual(), s->_pistas.back().id);
    pulsar("abajo");
    EXPECT_EQ(s->_sel, 0);
    // Drawn again before each tap, so that centro_zona() reads the zones of the current state.
    dibujar();
    tocar(centro_zona("anterior"));
    EXPECT_EQ(s->_sel, n - 1);
    dibujar();
    tocar(centro_zona("siguiente"));
    EXPECT_EQ(s->_sel, 0);
}

TEST_F(PantallaCancionero, AlTerminarUnaPistaSigueLaQueElModoDice) {
    struct Caso {
        const char* que;
        bool repetir;
        const char* desde;
        std::vector<std::string> despues;  // the track selected at each later end
    };
    // Play all: the next track, the first after the last (the catalogue's order is the sung
    // tracks, then the instrumental). Repeat one: the same track loops and the next never comes.
    const Caso casos[] = {
        {"todas", false, "cancion_j03", {"title"}},
        {"todas, del último al primero", false, "title", {"cancion_j01"}},
        {"repetir", true, "cancion_j03", {"cancion_j03"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        arbol_ = std::make_unique<eng::SceneTree>();
        eng::Input::get().set_tree(arbol_.get());
        Cancionero::_repetir = c.repetir;
        snd_->parar_musica(0);
        Cancionero* s = abrir(std::string("id:") + c.desde, 1);
        // Repeat works through the player's own loop flag, so the track never reaches an end that
        // would call for the next one.
        EXPECT_EQ(snd_->reproductor_musica().loop(), c.repetir);
        // Read before time passes, because afterwards it would give the length of the track that
        // followed. For "Corta" the wait is 1.5 + 0.2 = 1.7 s: a looped track is then about 0.2 s
        // into its second round.
        const double largo = snd_->duracion_musica();
        segundos(largo + 0.2);
        EXPECT_EQ(elegida(), c.despues[0]);
        if (c.repetir) {
            EXPECT_LT(snd_->posicion_musica(), 0.3) << "looped";
            // Two more full rounds, to show that the loop holds beyond the first time.
            segundos(2 * largo);
            EXPECT_EQ(elegida(), c.desde) << "the next track never starts by itself";
        }
        EXPECT_EQ(s->_repetir, c.repetir);
    }
}

TEST_F(PantallaCancionero, ElModoSeCambiaConLosBotonesYDuraEntreVisitas) {
    Cancionero* s = abrir("id:cancion_j02");
    dibujar();
    tocar(centro_zona("repetir"));
    // The tap has to change both the static mode, which later visits read, and the loop flag of
    // the track already playing.
    EXPECT_TRUE(Cancionero::_repetir);
    EXPECT_TRUE(snd_->reproductor_musica().loop());
    // Leaving while it plays: it goes on looping on the next screen.
    pulsar("pausa");
    ASSERT_TRUE(pedida());
    EXPECT_EQ(snd_->musica_actual(), "cancion_j02");
    EXPECT_TRUE(snd_->reproductor_musica().loop());
    main_->ir("cancionero");
    pasar(40);
    // The earlier screen is gone after the change, so s has to be fetched again before use.
    s = cancionero();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->_repetir) << "the mode is still repeat on the next visit";
    dibujar();
    tocar(centro_zona("todas"));
    EXPECT_FALSE(Cancionero::_repetir);
    EXPECT_FALSE(snd_->reproductor_musica().loop());
}

TEST_F(PantallaCancionero, SalirEnPausaParaLaMusica) {
    Cancionero* s = abrir("id:cancion_j02");
    pulsar("ok");
    EXPECT_TRUE(snd_->musica_en_pausa());
    EXPECT_FALSE(s->sonando());
    pulsar("ok");
    EXPECT_TRUE(s->sonando());
    // The third press leaves the song paused before the exit. Leaving must then drop the music and
    // lift the pause as well, whereas a song that is playing goes on into the next screen.
    pulsar("ok");
    pulsar("pausa");
    ASSERT_TRUE(pedida());
    EXPECT_EQ(snd_->musica_actual(), "");
    EXPECT_FALSE(snd_->musica_en_pausa());
}

TEST_F(PantallaCancionero, LasFlechasBuscanCincoSegundosConRepeticion) {
    Cancionero* s = abrir("id:cancion_j02");
    const double antes = snd_->posicion_musica();
    eng::Input::get().action_press("der");
    pasar(1);
    EXPECT_NEAR(snd_->posicion_musica(), antes + 5 + CUADRO, 0.02);
    // The press itself counts as time zero, so after 23 frames 22/60 = 0.367 s have passed, short
    // of the 0.38 s delay. The next frame makes it 23/60 = 0.383 s and brings the first repeat.
    pasar(22);
    EXPECT_NEAR(snd_->posicion_musica(), antes + 5 + 23 * CUADRO, 0.02);
    pasar(1);  // 0.38 s after the press: the first repeat
    EXPECT_NEAR(snd_->posicion_musica(), antes + 10 + 24 * CUADRO, 0.02);
    pasar(7);  // then every 0.11 s
    EXPECT_NEAR(snd_->posicion_musica(), antes + 15 + 31 * CUADRO, 0.03);
    // At one repeat about every 7 frames, 180 frames ask for some 125 s of seeking in a 30 s song,
    // so the limit at the end is surely reached. The selection must not move to the next track.
    segundos(3);  // held to the end: never past its last 0.05 s
    eng::Input::get().action_release("der");
    EXPECT_LE(snd_->posicion_musica(), 30.0);
    EXPECT_EQ(elegida(), "cancion_j02");
    (void)s;
}

// ------------------------------------------------------------------ the legend sheet

TEST_F(PantallaCancionero, LaLeyendaYLaVueltaAlMismoSegundo) {
    Cancionero* s = abrir("volver:leyendas");
    ASSERT_EQ(elegida(), "cancion_j01");
    segundos(1.0);
    dibujar();
    tocar(centro_zona("leyenda"));
    EXPECT_TRUE(s->_saliendo);
    EXPECT_EQ(Cancionero::_recuerdo.id, "cancion_j01");
    EXPECT_EQ(Cancionero::_recuerdo.volver, "leyendas");
    const double pos = Cancionero::_recuerdo.pos;
    // One second plus the 20 frames that abrir() waits. The memory is written when the finger is
    // lifted, before the frame that tocar() adds.
    EXPECT_NEAR(pos, 1.0 + 20 * CUADRO, 0.05);
    const prueba::Creada* p = pedida();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nombre, "leyenda");
    // "jinete" is the "ficha" of the first track, and "siguiente" brings the sheet back to the
    // songbook.
    EXPECT_EQ(p->datos, Json({{"id", "jinete"}, {"siguiente", "cancionero"}, {"biblioteca", true}}));
    // The sheet's own music takes over; back without data, the song restarts where it was.
    snd_->musica("level_monte");
    main_->ir("cancionero");
    pasar(40);
    ASSERT_TRUE(cancionero());
    EXPECT_EQ(snd_->musica_actual(), "cancion_j01");
    // The margin covers the 40 frames, 0.67 s, that run after the change of screen and in which
    // the song is already playing again.
    EXPECT_NEAR(snd_->posicion_musica(), pos, 0.7);
    EXPECT_EQ(cancionero()->_volver, "leyendas");
}

// ------------------------------------------------------------------ touches

TEST_F(PantallaCancionero, UnToqueEnUnaFilaLaPoneYUnArrastreSoloDesplaza) {
    Cancionero* s = abrir();
    dibujar();
    const eng::Vec2 fila = centro_zona("fila", indice("cancion_j02"));
    tocar(fila);
    EXPECT_EQ(elegida(), "cancion_j02");
    // A press on another row that moves more than 10 px is a scroll, not a choice.
    dibujar();
    const eng::Vec2 otra = centro_zona("fila", indice("cancion_j03"));
    evento(eng::InputType::Touch, true, otra);
    // Distance counts from the press: 6 px is still within a tap's tolerance, 14 px is past it.
    // The release that follows must choose nothing, though it may still fall on a row.
    evento(eng::InputType::Drag, true, otra + eng::Vec2{0, -6});
    evento(eng::InputType::Drag, true, otra + eng::Vec2{0, -14});
    evento(eng::InputType::Touch, false, otra + eng::Vec2{0, -14});
    pasar(1);
    EXPECT_EQ(elegida(), "cancion_j02");
    EXPECT_EQ(s->_scroll_lista, 0) << "the list is shorter than its frame here";
}

TEST_F(PantallaCancionero, LaBarraMuestraElArrastreYBuscaAlSoltar) {
    Cancionero* s = abrir("id:cancion_j02");
    dibujar();
    const double y = s->_rect_barra.pos.y + s->_rect_barra.size.y / 2;
    // The drag value is the fraction (x - x0) / w of the bar, so the test builds its points from
    // the bar's drawn start and width.
    const double x0 = s->_barra_x, w = s->_barra_w;
    const double antes = snd_->posicion_musica();
    evento(eng::InputType::Touch, true, {static_cast<float>(x0 + 0.25 * w), static_cast<float>(y)});
    EXPECT_NEAR(s->_arrastre, 0.25, 0.01);
    evento(eng::InputType::Drag, true, {static_cast<float>(x0 + 0.5 * w), static_cast<float>(y)});
    EXPECT_NEAR(s->_arrastre, 0.5, 0.01);
    pasar(1);
    EXPECT_LT(snd_->posicion_musica(), antes + 0.1) << "no seek while dragging";
    evento(eng::InputType::Touch, false, {static_cast<float>(x0 + 0.5 * w), static_cast<float>(y)});
    // -1 means that no drag is going on. The release seeks at once, to 0.5 of 30 s, with no frame
    // needed.
    EXPECT_EQ(s->_arrastre, -1);
    EXPECT_NEAR(snd_->posicion_musica(), 15.0, 0.3);
    // A press with no movement seeks to its point.
    dibujar();
    evento(eng::InputType::Touch, true, {static_cast<float>(x0 + 0.1 * w), static_cast<float>(y)});
    evento(eng::InputType::Touch, false, {static_cast<float>(x0 + 0.1 * w), static_cast<float>(y)});
    EXPECT_NEAR(snd_->posicion_musica(), 3.0, 0.3);
}

TEST_F(PantallaCancionero, LaRuedaYElArrastreMuevenLaHojaQueLuegoVuelveALaCancion) {
    Cancionero* s = abrir("id:cancion_j02");
    // None of this song's lines has a "t", and that is what selects the scrolling sheet over
    // karaoke.
    ASSERT_FALSE(s->_sinc) << "untimed lines: the scrolling sheet";
    dibujar();
    const eng::Vec2 letra = s->_rect_letra.pos + s->_rect_letra.size * 0.5f;
    const double en_su_sitio = s->_hoja_ref;
    EXPECT_NEAR(en_su_sitio, s->_hoja_c0, 1e-6) << "it rests on its first line at the start";
    eng::InputEvent rueda;
    rueda.type = eng::InputType::MouseWheel;
    rueda.value = -1;  // one notch toward the user: further down the sheet
    rueda.position = letra;
    arbol_->dispatch_input(rueda);
    EXPECT_NEAR(s->_hoja_ref, en_su_sitio + Cancionero::RUEDA, 1e-6);
    EXPECT_EQ(s->_hoja_espera, Cancionero::ESPERA_HOJA);
    // Just short of the 4 s hold. The 2 s that follow go past it and leave about 1.9 s for the
    // glide back.
    segundos(3.9);
    EXPECT_NEAR(s->_hoja_ref, en_su_sitio + Cancionero::RUEDA, 1e-6) << "held for 4 s";
    segundos(2.0);
    // The song's point runs from the first line's position to the last one's with the progress of
    // the playback. The sheet eases toward it and trails a little, hence the 3 px margin.
    const double punto = eng::lerp(s->_hoja_c0, s->_hoja_c1, Cancionero::avance_hoja(s->posicion(), s->largo()));
    EXPECT_NEAR(s->_hoja_ref, punto, 3.0) << "then it glides back to the song's point (a little behind it)";
    // A drag moves it with the finger, and held while the finger is down.
    dibujar();
    const double antes = s->_hoja_ref;
    evento(eng::InputType::Touch, true, letra);
    evento(eng::InputType::Drag, true, letra + eng::Vec2{0, -12});
    evento(eng::InputType::Drag, true, letra + eng::Vec2{0, -40});
    // Moving the finger up by 40 px moves the reference down the sheet by 40. The whole distance
    // from the press counts, including the first pixels that only decided it was a drag.
    EXPECT_NEAR(s->_hoja_ref, antes + 40, 1e-6) << "the sheet follows the finger";
    // Longer than the 4 s hold, so it is the finger that keeps the sheet in place and not the
    // timer. The song has reached about 12 of its 30 s and does not end meanwhile.
    segundos(6);
    EXPECT_NEAR(s->_hoja_ref, antes + 40, 1e-6);
    evento(eng::InputType::Touch, false, letra + eng::Vec2{0, -40});
    EXPECT_EQ(elegida(), "cancion_j02") << "a drag is no tap";
    // Over the list the wheel scrolls the list; karaoke takes no scrolling at all.
    pulsar("arriba");
    ASSERT_TRUE(s->_sinc);
    dibujar();
    const double foco = s->_foco;
    rueda.position = letra;
    // The same event object is sent a second time, so the mark left by the first dispatch has to
    // be cleared.
    rueda.handled = false;
    arbol_->dispatch_input(rueda);
    EXPECT_EQ(s->_hoja_espera, 0);
    EXPECT_EQ(s->_foco, foco);
}

TEST_F(PantallaCancionero, LosMandosSeEstrechanConElPanel) {
    struct Caso {
        const char* margen;
        const char* fila;  // "completa", "media" or "compacta"
        double lista_min;
    };
    // Only the third margin grows, which leaves the panel less width in each case. The controls
    // shrink in steps, and the list keeps at least the given width in each step.
    const Caso casos[] = {
        {"--margen=6,4,6,4", "completa", 220},
        {"--margen=6,4,100,4", "media", Cancionero::LISTA_CEDE},
        {"--margen=6,4,150,4", "compacta", Cancionero::LISTA_MIN},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.margen);
        arbol_ = std::make_unique<eng::SceneTree>();
        eng::Input::get().set_tree(arbol_.get());
        G.reiniciar();
        arrancar({"--pantalla=cancionero", c.margen});
        pasar(20);
        Cancionero* s = cancionero();
        ASSERT_TRUE(s);
        dibujar();
        double leyenda = -1;
        bool todas = false, conmutador = false;
        for (const auto& z : s->_zonas) {
            if (z.k == "leyenda") leyenda = z.rect.size.x;
            if (z.k == "todas") todas = true;
            if (z.k == "repetir" && z.i == 1) conmutador = true;
        }
        // The layout is told from the zones: compact has no "todas" and a single toggle with index
        // 1, medium has a legend button as wide as LADO, and the rest is complete.
        const std::string fila = !todas && conmutador ? "compacta" : leyenda == Cancionero::LADO ? "media" : "completa";
        EXPECT_EQ(fila, c.fila);
        EXPECT_GE(s->_rect_lista.size.x, c.lista_min);
        // The compact toggle flips the mode.
        if (conmutador) {
            for (const auto& z : s->_zonas)
                if (z.k == "repetir") {
                    tocar(z.rect.pos + z.rect.size * 0.5f);
                    // One tap only, since a second would flip the mode back. The tree is drawn
                    // again before the next search.
                    break;
                }
            EXPECT_TRUE(Cancionero::_repetir);
            dibujar();
            for (const auto& z : s->_zonas)
                if (z.k == "repetir") {
                    tocar(z.rect.pos + z.rect.size * 0.5f);
                    break;
                }
            EXPECT_FALSE(Cancionero::_repetir);
        }
    }
}

TEST_F(PantallaCancionero, ConLaMusicaEnSilencioElAvisoYLaLetraMasCorta) {
    struct Caso {
        double musica;
        bool movil;
        const char* aviso;  // "" none
        double sobre_barra;
    };
    const Caso casos[] = {
        {0.6, false, "", 12},
        {0.0, false, "La música está en silencio: súbela en Sonido.", 30},
        {0.0, true, "La música está en silencio: súbela en Ajustes.", 30},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.aviso);
        arbol_ = std::make_unique<eng::SceneTree>();
        eng::Input::get().set_tree(arbol_.get());
        G.reiniciar();
        std::vector<std::string> args{"--pantalla=cancionero"};
        if (c.movil) args.push_back("--tactil");
        arrancar(args);
        // Set after the start and before the first frames, so that the screen is laid out with
        // this volume.
        G.ajustes.musica = c.musica;
        pasar(20);
        Cancionero* s = cancionero();
        ASSERT_TRUE(s);
        dibujar();
        if (*c.aviso) {
            EXPECT_EQ(s->_aviso_silencio(), c.aviso);
        }
        // Measured from the lyrics' lower edge to the middle of the bar. The notice takes 18 px
        // from the lyrics: 30 against 12 without it.
        const double barra = s->_rect_barra.pos.y + s->_rect_barra.size.y / 2;
        EXPECT_NEAR(barra - s->_rect_letra.bottom(), c.sobre_barra, 0.5);
    }
}

// ------------------------------------------------------------------ from the title menu

TEST_F(PantallaCancionero, ElTituloLoAbreYVuelveAEl) {
    // Puts the actual title class in place of the one registered in SetUp, since this test follows
    // the menu's own behaviour.
    componentes::registrar("pantallas/titulo", [] { return std::make_unique<Titulo>(); });
    arrancar({"--pantalla=titulo"});
    pasar(40);
    auto* t = dynamic_cast<Titulo*>(main_->actual.get());
    ASSERT_TRUE(t);
    EXPECT_EQ(snd_->musica_actual(), "cancion_j01");
    const double antes = snd_->posicion_musica();
    // Looked up by id, so the test does not depend on the order of the menu.
    for (size_t i = 0; i < t->_opciones.size(); ++i)
        if (t->_opciones[i].id == "cancionero") t->_sel = static_cast<int>(i);
    pulsar("ok");
    pasar(40);
    Cancionero* s = cancionero();
    ASSERT_TRUE(s) << "the title's Cancionero opens the songbook";
    EXPECT_EQ(main_->nombre_actual, "cancionero");
    EXPECT_EQ(elegida(), "cancion_j01") << "the menu's music is a catalogue track: it plays on";
    // A later position shows that the song went on; a restart would have brought it back near
    // zero.
    EXPECT_GT(snd_->posicion_musica(), antes);
    pasar(20);
    pulsar("pausa");
    pasar(40);
    t = dynamic_cast<Titulo*>(main_->actual.get());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->_opciones[static_cast<size_t>(t->_sel)].id, "cancionero");
    EXPECT_EQ(snd_->musica_actual(), "cancion_j01");
}

TEST_F(PantallaCancionero, EnModoAutomaticoSaleTrasUnSegundoYMedio) {
    arrancar({"--pantalla=cancionero", "--auto"});
    // 88 frames are 1.47 s and the 4 that follow make 1.53 s, one on each side of the 1.5 s limit.
    pasar(88);
    EXPECT_FALSE(cancionero()->_saliendo);
    pasar(4);
    EXPECT_TRUE(cancionero()->_saliendo);
    const prueba::Creada* p = pedida();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->nombre, "titulo");
}

}  // namespace
