// The root node in a real tree stepped at 1/60 s: start-up, screen table, fade timing, the
// progress file and the back request.
#include <gtest/gtest.h>

#include <unistd.h>

#include "nucleo/acciones.h"
#include "game/nucleo/ayuda.h"
#include "engine/app/app.h"
#include "engine/input/input.h"
#include "engine/platform/display.h"
#include "engine/util/log.h"

namespace {

using eng::Json;
using prueba::Escena;

class Raiz : public Escena {};

TEST_F(Raiz, SinArgumentosAbreLaApertura) {
    con_todas_las_pantallas();
    Main* m = arrancar();
    EXPECT_EQ(m->nombre_actual, "apertura");
    ASSERT_EQ(creadas_.size(), 1u);
    EXPECT_EQ(creadas_[0].modo, "apertura");
    EXPECT_TRUE(creadas_[0].datos.is_object() && creadas_[0].datos.empty());
    EXPECT_EQ(G.main.get(), m);
    // The veil starts opaque and falls over the first screen: 0.175 s at 1/60 s a frame.
    EXPECT_EQ(m->fase(), Main::Fase::ENTRANDO);
    EXPECT_EQ(m->opacidad(), 1.0);
    EXPECT_EQ(hasta_quieto(), 11);
    // Children: the fade layer first, then the screen.
    EXPECT_EQ(m->child(0)->name(), "fundido");
    EXPECT_EQ(m->child(1)->name(), "apertura");
}

TEST_F(Raiz, DatosYPantallaDeLaLineaDeOrdenes) {
    con_todas_las_pantallas();
    arrancar({"--pantalla=verso", "--jornada=4", "--datos=paso:copla,arranque"});
    ASSERT_EQ(creadas_.size(), 1u);
    EXPECT_EQ(creadas_[0].nombre, "verso");
    EXPECT_EQ(creadas_[0].datos, Json({{"paso", "copla"}, {"arranque", "1"}}));
    EXPECT_EQ(G.jornada, 4);
    EXPECT_EQ(G.superadas, 3);
}

// A screen that is not built: the title takes its place; without a title the picture stays
// empty; an automatic run ends with exit code 1 instead.
TEST_F(Raiz, PantallaAusente) {
    struct Caso {
        const char* nombre;
        bool con_titulo;
        std::vector<std::string> args;
        std::string salida;
        std::string actual;  // the screen shown, empty for none
        bool termina;
    } casos[] = {
        {"va al título", true, {"--pantalla=nada"}, "pantalla no disponible: nada\n", "titulo", false},
        {"sin título", false, {}, "pantalla no disponible: apertura\npantalla no disponible: titulo\n", "", false},
        {"corrida automática", true, {"--auto", "--pantalla=nada"}, "pantalla no disponible: nada\n", "", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TearDown();
        SetUp();
        creadas_.clear();
        if (c.con_titulo) con_componentes({"pantallas/titulo"});
        testing::internal::CaptureStdout();
        Main* m = arrancar(c.args);
        if (!c.termina) cuadros(3);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.salida);
        if (!c.termina) {
            EXPECT_EQ(m->actual ? m->nombre_actual : std::string(), c.actual);
        }
        EXPECT_EQ(arbol_->quit_requested(), c.termina);
        if (c.termina) {
            EXPECT_EQ(arbol_->exit_code(), 1);
            EXPECT_TRUE(creadas_.empty());
        }
    }
}

TEST_F(Raiz, CambioConFundido) {
    con_todas_las_pantallas();
    Main* m = arrancar({"--pantalla=titulo"});
    hasta_quieto();
    std::vector<std::string> pedidas, listas;
    m->pantalla_pedida.connect([&](const std::string& p) { pedidas.push_back(p); });
    m->pantalla_lista.connect([&](const std::string& p) { listas.push_back(p); });
    auto* titulo = static_cast<prueba::PantallaFalsa*>(m->actual.get());

    // Two requests in one frame: only the later is built, with its own data.
    G.ir("codice", {{"tab", "1"}});
    G.ir("leyendas", {{"sel", "2"}});
    EXPECT_TRUE(pedidas.empty());  // G.ir waits for the end of the frame
    cuadros(1);
    EXPECT_EQ(pedidas, (std::vector<std::string>{"codice", "leyendas"}));
    EXPECT_EQ(m->fase(), Main::Fase::SALIENDO);
    EXPECT_TRUE(arbol_->paused());
    EXPECT_TRUE(m->en_transicion());

    // The old screen stands still while the veil rises over 0.175 s.
    const int antes = titulo->cuadros;
    cuadros(5);
    EXPECT_EQ(titulo->cuadros, antes);
    int n = 5;
    while (listas.empty() && n < 100) {
        cuadros(1);
        ++n;
    }
    EXPECT_EQ(n, 11);
    EXPECT_EQ(listas, (std::vector<std::string>{"leyendas"}));
    EXPECT_EQ(creadas_.back().nombre, "leyendas");
    EXPECT_EQ(creadas_.back().datos, Json({{"sel", "2"}}));
    EXPECT_EQ(creadas_.size(), 2u);
    EXPECT_FALSE(arbol_->paused());
    EXPECT_EQ(m->opacidad(), 1.0);
    EXPECT_EQ(m->fase(), Main::Fase::ENTRANDO);
    // Only one screen remains under the root node.
    cuadros(1);
    int pantallas = 0;
    for (auto& c : m->children()) pantallas += dynamic_cast<prueba::PantallaFalsa*>(c.get()) != nullptr;
    EXPECT_EQ(pantallas, 1);
}

TEST_F(Raiz, PedidoDuranteLaCaidaInvierteElVelo) {
    con_todas_las_pantallas();
    Main* m = arrancar({"--pantalla=titulo"});
    // Frames of 0.035 s: the veil falls 0.2 a frame, so it is at 0.6 after two.
    cuadros(2, 0.035);
    ASSERT_NEAR(m->opacidad(), 0.6, 1e-9);
    m->ir("codice");
    EXPECT_EQ(m->fase(), Main::Fase::SALIENDO);
    double t = 0;
    while (m->nombre_actual != "codice" && t < 1) {
        cuadros(1, 0.001);
        t += 0.001;
    }
    EXPECT_NEAR(t, 0.4 * 0.175, 0.0015);
}

TEST_F(Raiz, VelocidadDosAcortaElFundido) {
    con_todas_las_pantallas();
    Main* m = arrancar({"--pantalla=titulo", "--velocidad=2"});
    EXPECT_EQ(arbol_->time_scale(), 2.0);
    // 0.0875 s of real time: six frames of 1/60 s.
    EXPECT_EQ(hasta_quieto(), 6);
    G.ir("codice");
    cuadros(1);
    arbol_->set_time_scale(0.5);  // slow motion inside a screen...
    int n = 0;
    while (m->nombre_actual != "codice" && n < 100) {
        cuadros(1);
        ++n;
    }
    EXPECT_EQ(arbol_->time_scale(), 2.0);  // ...is put back to the speed flag by the switch
}

TEST_F(Raiz, VelocidadCeroNoCongelaElFundido) {
    con_todas_las_pantallas();
    arrancar({"--pantalla=titulo", "--velocidad=0"});
    EXPECT_GT(hasta_quieto(5000), 0);
}

TEST_F(Raiz, FinDeRecorrido) {
    con_todas_las_pantallas();
    Main* m = arrancar({"--pantalla=creditos"});
    m->fin_recorrido();
    EXPECT_FALSE(arbol_->quit_requested());
    hasta_quieto();
    EXPECT_EQ(m->nombre_actual, "titulo");

    G.debug.auto_ = true;
    bool terminado = false;
    m->recorrido_terminado.connect([&] { terminado = true; });
    testing::internal::CaptureStdout();
    m->fin_recorrido();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "RECORRIDO_OK\n");
    EXPECT_TRUE(terminado);
    EXPECT_TRUE(arbol_->quit_requested());
    EXPECT_EQ(arbol_->exit_code(), 0);
}

TEST_F(Raiz, ContinuarJornada) {
    con_todas_las_pantallas();
    Main* m = arrancar({"--pantalla=titulo"});
    hasta_quieto();
    G.hp = 2;
    m->continuar_jornada(1);  // prologue not seen: day 1 from its opening
    hasta_quieto();
    EXPECT_EQ(m->nombre_actual, "nivel");
    EXPECT_EQ(creadas_.back().datos, Json({{"arranque", true}}));
    EXPECT_EQ(G.sala, 0);
    EXPECT_EQ(G.hp, G.hp_max());

    m->marcar_avance("prologo_visto");
    m->continuar_jornada(1);
    hasta_quieto();
    EXPECT_EQ(m->nombre_actual, "tarjeta");
    EXPECT_EQ(G.jornada, 1);
    EXPECT_EQ(G.sala, 1);  // the level starts after the opening room

    G.superadas = 3;
    m->continuar_jornada(4);
    hasta_quieto();
    EXPECT_EQ(m->nombre_actual, "tarjeta");
    EXPECT_EQ(G.jornada, 4);
    EXPECT_EQ(G.sala, 0);
}

TEST_F(Raiz, JornadaSuperadaAbreElVerso) {
    con_todas_las_pantallas();
    Main* m = arrancar({"--jornada=0"});
    hasta_quieto();
    EXPECT_EQ(m->nombre_actual, "nivel");
    G.jornada_superada();
    hasta_quieto();
    EXPECT_EQ(G.superadas, 0);  // day 0 wins nothing
    EXPECT_EQ(m->nombre_actual, "verso");
}

TEST_F(Raiz, IrSinRaizSeDescarta) {
    con_todas_las_pantallas();
    G.ir("titulo");  // no root node yet: dropped
    cuadros(2);
    EXPECT_TRUE(creadas_.empty());
}

TEST_F(Raiz, AtrasPulsaPausaTresCuadros) {
    con_todas_las_pantallas();
    eng::Input& in = eng::Input::get();
    in.clear_actions();
    registrar_acciones();
    Main* m = arrancar({"--pantalla=titulo"});
    hasta_quieto();
    auto* titulo = static_cast<prueba::PantallaFalsa*>(m->actual.get());
    eng::Display::get().back_request.emit();  // the title's main list ignores it
    EXPECT_FALSE(in.is_action_pressed("pausa"));

    titulo->estado = "ajustes";
    eng::Display::get().back_request.emit();
    EXPECT_TRUE(in.is_action_pressed("pausa"));
    cuadros(2);
    EXPECT_TRUE(in.is_action_pressed("pausa"));
    cuadros(1);
    EXPECT_FALSE(in.is_action_pressed("pausa"));
    in.clear_actions();
}

class Avance : public Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        G.persistir = true;
        eng::set_warnings_quiet(true);
        con_todas_las_pantallas();
    }
    void TearDown() override {
        eng::set_warnings_quiet(false);
        Escena::TearDown();
    }
    std::string ruta() const { return archivo("avance.json"); }
};

// Won days make a game to continue; only a progress file lets them set the story flags.
TEST_F(Avance, DiasGanados) {
    for (bool con_archivo : {false, true}) {
        SCOPED_TRACE(con_archivo ? "con archivo" : "sin archivo");
        TearDown();
        SetUp();
        if (con_archivo) eng::files::write_atomic(ruta(), "{}");
        G.superadas = 2;
        Main* m = arrancar({});
        EXPECT_TRUE(m->hay_partida());
        EXPECT_EQ(m->avance.empezada, con_archivo);
        EXPECT_EQ(m->avance.prologo_visto, con_archivo);
    }
}

TEST_F(Avance, LecturaEscrituraYArchivoDanado) {
    eng::files::write_atomic(ruta(), R"({"empezada": "true", "prologo_visto": 0})");
    Main* m = arrancar({});
    EXPECT_TRUE(m->avance.empezada);
    EXPECT_FALSE(m->avance.prologo_visto);
    EXPECT_TRUE(m->hay_partida());

    m->marcar_avance("prologo_visto");
    EXPECT_EQ(eng::jsonu::load_file(ruta()), Json({{"empezada", true}, {"prologo_visto", true}}));
    std::filesystem::remove(ruta());
    m->marcar_avance("prologo_visto");  // unchanged: not written again
    EXPECT_FALSE(eng::files::exists(ruta()));

    m->avance_nuevo();
    EXPECT_EQ(eng::jsonu::load_file(ruta()), Json({{"empezada", true}, {"prologo_visto", false}}));

    arbol_->root()->remove_child(m);
    eng::files::write_atomic(ruta(), "{\"empe");
    Main* otro = arrancar({});
    EXPECT_FALSE(otro->avance.empezada);
    EXPECT_FALSE(eng::files::exists(ruta()));
    EXPECT_TRUE(eng::files::exists(ruta() + ".danado"));
}

// A progress file that cannot be read (here a link that names itself) is kept as it is: a new
// game in this run does not write over it.
TEST_F(Avance, UnAvanceIlegibleNoSeEscribeEncima) {
    ASSERT_EQ(::symlink(ruta().c_str(), ruta().c_str()), 0);
    Main* m = arrancar({});
    EXPECT_FALSE(m->hay_partida());
    m->avance_nuevo();
    EXPECT_TRUE(m->avance.empezada);
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status(ruta())));
    EXPECT_EQ(std::filesystem::read_symlink(ruta()).string(), ruta());
    EXPECT_FALSE(eng::files::exists(ruta() + ".danado"));
}

TEST_F(Avance, SinPersistenciaNadaSeEscribe) {
    G.persistir = false;
    Main* m = arrancar({});
    m->avance_nuevo();
    EXPECT_TRUE(m->avance.empezada);
    EXPECT_FALSE(eng::files::exists(ruta()));
}

}  // namespace

namespace {

// Story screens photograph their moments through the root node: the pictures are numbered in
// call order across one frame, and a folder that cannot be written only loses the pictures.
class Capturas : public Escena {};

TEST_F(Capturas, NumeradasEnOrdenYUnFalloSeIgnora) {
    con_todas_las_pantallas();
    eng::App app(eng::parse_app_args({"--headless"}));
    ASSERT_TRUE(app.init(eng::AppConfig{}));
    Main* m = app.tree().root()->make_child<Main>(std::vector<std::string>{});
    app.frame();
    G.debug.capturas = archivo("fotos");
    m->capturar("inicio");
    m->capturar("golpe");
    app.frame();
    EXPECT_TRUE(eng::files::exists(archivo("fotos/pantalla_01_inicio.png")));
    EXPECT_TRUE(eng::files::exists(archivo("fotos/pantalla_02_golpe.png")));

    // A folder under a plain file cannot be made: the run goes on without the picture.
    ASSERT_TRUE(eng::files::write_atomic(archivo("tapon"), "x"));
    G.debug.capturas = archivo("tapon/fotos");
    m->capturar("fin");
    app.frame();
    app.frame();
    EXPECT_FALSE(eng::files::exists(archivo("tapon/fotos")));
    EXPECT_FALSE(app.tree().quit_requested());
}

}  // namespace
