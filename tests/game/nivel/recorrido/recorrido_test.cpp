// The route run, the fight bot and the route screenshots on small fixture rooms: the jumps to the
// middle and the exit, the screenshot timings, the ends of a stuck run, the return to the exit
// after an ambush, the boss fight, the bot's turn before a blow, the middle point's search order
// and the end of the run on a day without rooms.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "engine/util/log.h"
#include "game/nivel/ayuda_nivel.h"
#include "nivel/recorrido.h"

namespace {

using eng::Json;
using nivel_prueba::Escena;
using nivel_prueba::FalsoEnemigo;
using nivel_prueba::FalsoJefe;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

const std::string FIX = std::string(EVA_TEST_DIR) + "/fixtures/recorrido";

// Fixture j00: room 0 "ruta" (30 x 7, P col 2, exit col 28, floor at y 160), room 1 "ciega" (no
// exit), room 2 the arena (P col 3, J col 15, floor at y 128).
constexpr eng::Vec2 P0{80, 160};
constexpr eng::Vec2 MEDIO0{496, 160};   // column 15, the first of the search
constexpr eng::Vec2 SALIDA0{912, 160};  // bottom centre of the exit's rectangle

// An ambush the test opens and closes by hand: it triggers when the hero reaches `desde_x`.
class FalsaEmboscada : public PiezaEmboscadas {
public:
    bool abierta = false;
    bool hecha = false;
    float desde_x = 800;
    Json reg = Json::object();
    bool activa() const override { return abierta; }
    void paso(double) override {
        const Jugador* j = nivel()->jugador.get();
        if (!abierta && !hecha && j && j->position.x >= desde_x) abierta = true;
    }
    Json registro() const override { return abierta ? reg : Json::object(); }
};

// A boss that never falls.
class JefeDuro : public FalsoJefe {
public:
    JefeDuro() { vida = 1000000; }
    int hp() const override { return vida; }
};

class Ruta : public Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        eng::files::set_resource_root(FIX);
        G.leer_textos(eng::files::res("data/textos.json"));
        componentes::registrar(comp::RECORRIDO, [] { return std::make_unique<Recorrido>(); });
        G.debug.auto_ = G.debug.inmortal = true;
    }
    Recorrido* rec() const { return dynamic_cast<Recorrido*>(nivel_->recorrido()); }
    FalsoEnemigo* enemigo(eng::Vec2 pos) {
        auto e = std::make_unique<FalsoEnemigo>();
        e->position = pos;
        return nivel_->capa_actores->add_child(std::move(e));
    }
    // Registers the stand-in ambush; *emb points at it once the level has made it.
    static void con_emboscada(FalsaEmboscada** emb) {
        componentes::registrar(comp::EMBOSCADAS, [emb] {
            auto e = std::make_unique<FalsaEmboscada>();
            *emb = e.get();
            return e;
        });
    }
    // A fresh tree, for a test that needs a second run after one asked to quit.
    void arbol_nuevo() {
        arbol_ = std::make_unique<eng::SceneTree>();
        arbol_->set_one_step_per_frame(true);
        eng::Input::get().set_tree(arbol_.get());
    }
};

TEST_F(Ruta, SinCarpetaDeCapturasVaALaSalidaALosDosSegundos) {
    abrir();
    ASSERT_TRUE(rec());
    cuadros(119);
    EXPECT_EQ(rec()->auto_paso(), 0);
    EXPECT_LT(std::abs(heroe()->position.x - P0.x), 2.0f);
    cuadros(1);
    EXPECT_EQ(rec()->auto_paso(), 2);
    EXPECT_EQ(heroe()->position, SALIDA0);
    cuadros(1);
    EXPECT_EQ(nivel_->estado, "transicion");
    EXPECT_GT(hasta([&] { return G.sala == 1; }), 0);
}

TEST_F(Ruta, ConCarpetaSaltaAlMedioYLaMitadSeTomaAlSegundoSeisDecimas) {
    G.debug.capturas = ::testing::TempDir() + "capturas_ruta";
    abrir();
    cuadros(41);
    EXPECT_TRUE(rec()->tomadas().empty());
    cuadros(1);  // 0.7 s
    EXPECT_EQ(rec()->tomadas(), std::vector<std::string>{"j00_s0_entrada"});
    cuadros(18);  // 1.0 s: the middle jump
    EXPECT_EQ(rec()->auto_paso(), 1);
    EXPECT_EQ(heroe()->position, MEDIO0);
    // He stands at the room's middle, yet the route run takes "mitad" only at 1.6 s.
    cuadros(35);
    EXPECT_EQ(rec()->tomadas().size(), 1u);
    cuadros(1);
    EXPECT_EQ(rec()->tomadas(), (std::vector<std::string>{"j00_s0_entrada", "j00_s0_mitad"}));
    cuadros(24);  // 2.0 s
    EXPECT_EQ(heroe()->position, SALIDA0);
}

TEST_F(Ruta, DosEtiquetasDebidasSeTomanEnDosCuadros) {
    G.debug.auto_ = false;  // outside a route run "mitad" is due at the room's middle
    G.debug.capturas = ::testing::TempDir() + "capturas_dos";
    abrir();
    cuadros(41);
    EXPECT_EQ(rec()->tomadas(), std::vector<std::string>{});
    poner({480 + 20, 160});
    cuadros(1);  // 0.7 s at the middle: both are due; one is requested and saved in this frame
    EXPECT_EQ(rec()->tomadas(), std::vector<std::string>{"j00_s0_entrada"});
    EXPECT_EQ(rec()->pendiente(), "");
    cuadros(1);
    EXPECT_EQ(rec()->tomadas(), (std::vector<std::string>{"j00_s0_entrada", "j00_s0_mitad"}));
    cuadros(60);
    EXPECT_EQ(rec()->tomadas().size(), 2u);  // each key once for the level
}

TEST_F(Ruta, SalaSinSalidaTerminaConCodigoUno) {
    G.sala = 1;
    CaptureStdout();
    abrir();
    cuadros(121);
    cuadros(30);
    const std::string out = GetCapturedStdout();
    EXPECT_EQ(out, "AUTO_AVISO: la sala 1 no tiene salida (X)\n");
    EXPECT_TRUE(arbol_->quit_requested());
    EXPECT_EQ(arbol_->exit_code(), 1);
}

TEST_F(Ruta, SalidaQueNoSeAlcanzaTerminaConCodigoUno) {
    abrir();
    cuadros(120);
    ASSERT_EQ(rec()->auto_paso(), 2);
    // Something keeps the hero away from the exit he was put in.
    CaptureStdout();
    for (int i = 0; i < int(Recorrido::SALIDA_TOPE * 60) + 2; ++i) cuadro([&] { poner(P0); });
    EXPECT_EQ(GetCapturedStdout(), "AUTO_ATASCADO: la sala 0 no se dejo tras 10 s en su salida\n");
    EXPECT_EQ(arbol_->exit_code(), 1);
}

TEST_F(Ruta, TrasUnaEmboscadaVuelveALaSalida) {
    FalsaEmboscada* emb = nullptr;
    con_emboscada(&emb);
    abrir();
    ASSERT_TRUE(emb);
    FalsoEnemigo* e = enemigo({720, 160});
    e->invulnerable = true;
    emb->reg = {{"e", {{"c0", 18}, {"c1", 29}, {"id", "j00_s0_0"}}}, {"vivos", {e->id()}}, {"t_ol", 0.0}};

    cuadros(120);  // the exit jump lands in the ambush's trigger
    EXPECT_EQ(heroe()->position, SALIDA0);
    cuadros(1);
    ASSERT_TRUE(emb->abierta);
    EXPECT_EQ(nivel_->estado, "jugando");
    // Beside the enemy's box on the side he stood (right), facing it, striking.
    EXPECT_EQ(heroe()->position, eng::Vec2(720 + 10 + 6, 160));
    EXPECT_EQ(heroe()->dir, -1);
    EXPECT_TRUE(heroe()->atacando());

    // A wave past 20 s: the straggler is struck down and the hero is not moved that step.
    e->invulnerable = false;
    emb->reg["t_ol"] = 20.5;
    poner({650, 160});
    cuadros(1);
    EXPECT_FALSE(e->vivo());
    EXPECT_LT(std::abs(heroe()->position.x - 650), 2.0f);

    emb->abierta = false;
    emb->hecha = true;
    EXPECT_EQ(hasta([&] { return nivel_->estado == "transicion"; }, 3), 2);
}

TEST_F(Ruta, EmboscadaQueNoAcabaTerminaConCodigoUno) {
    FalsaEmboscada* emb = nullptr;
    con_emboscada(&emb);
    abrir();
    emb->reg = {{"e", {{"c0", 18}, {"c1", 29}, {"id", "j00_s0_0"}}}, {"vivos", Json::array()}};
    cuadros(121);
    ASSERT_TRUE(emb->abierta);
    CaptureStdout();
    cuadros(int(Recorrido::EMBOSCADA_TOPE * 60) + 2);
    EXPECT_EQ(GetCapturedStdout(), "AUTO_ATASCADO: la emboscada j00_s0_0 sigue abierta tras 150 s\n");
    EXPECT_EQ(arbol_->exit_code(), 1);
}

TEST_F(Ruta, ElJefeSeGastaAGolpesJuntoAEl) {
    con_jefe();
    G.sala = 2;
    abrir();
    ASSERT_GT(hasta([&] { return nivel_->estado == "jefe"; }), 0);
    cuadros(1);
    const eng::Rect2 caja = nivel_->jefe()->caja();
    EXPECT_EQ(heroe()->position, eng::Vec2(caja.center().x - (16 + 6), 128));
    EXPECT_EQ(heroe()->dir, 1);
    EXPECT_TRUE(heroe()->atacando());
    EXPECT_GT(hasta([&] { return nivel_->estado == "victoria"; }, 60 * 30), 0);
}

TEST_F(Ruta, JefeEnPieTrasCientoCincuentaSegundos) {
    componentes::registrar(comp::JEFE, [] { return nullptr; });
    componentes::registrar(std::string(comp::JEFES) + "jinete", [] { return std::make_unique<JefeDuro>(); });
    G.debug.capturas = ::testing::TempDir() + "capturas_jefe";
    G.sala = 2;
    abrir();
    ASSERT_GT(hasta([&] { return nivel_->estado == "jefe"; }), 0);
    CaptureStdout();
    hasta([&] { return rec()->tomadas().size() == 2; }, 60 * 10);
    EXPECT_NEAR(nivel_->t_jefe(), Recorrido::FOTO_PELEA2, 1e-6);
    EXPECT_EQ(rec()->tomadas(), (std::vector<std::string>{"j00_s2_pelea", "j00_s2_pelea2"}));
    EXPECT_FALSE(arbol_->quit_requested());
    hasta([&] { return arbol_->quit_requested(); }, 60 * 150);
    EXPECT_NEAR(nivel_->t_jefe(), Recorrido::JEFE_TOPE, 1e-6);
    EXPECT_LT(nivel_->jefe()->hp(), 1000000);  // struck all along
    EXPECT_EQ(GetCapturedStdout(),
              eng::strf("AUTO_ATASCADO: el jefe jinete sigue en pie tras 150 s (hp %d)\n", nivel_->jefe()->hp()));
    EXPECT_EQ(arbol_->exit_code(), 1);
}

// ------------------------------------------------------------------ the fight bot

class Bot : public Ruta {
protected:
    void SetUp() override {
        Ruta::SetUp();
        G.debug.auto_ = false;
    }
};

TEST_F(Bot, GiraHaciaElEnemigoAntesDeGolpear) {
    abrir({{"pelear", "1"}});
    FalsoEnemigo* e = enemigo({P0.x + 20, P0.y});
    e->invulnerable = true;
    heroe()->dir = -1;
    int golpe = -1;
    for (int i = 1; i <= 30 && golpe < 0; ++i) {
        cuadros(1);
        if (heroe()->dir == -1) {
            EXPECT_FALSE(eng::Input::get().is_action_pressed("ataque")) << "cuadro " << i;
        }
        if (heroe()->atacando()) golpe = i;
    }
    ASSERT_GT(golpe, 0) << "the hero never saw the bot's press";
    EXPECT_EQ(heroe()->dir, 1);
    EXPECT_GT(e->position.x, heroe()->position.x);
}

TEST_F(Bot, CaminaHaciaUnEnemigoLejanoYSueltaAlSalir) {
    abrir({{"pelear", true}});
    enemigo({P0.x + 200, P0.y})->invulnerable = true;
    cuadros(30);
    EXPECT_TRUE(eng::Input::get().is_action_pressed("der"));
    EXPECT_GT(heroe()->position.x, P0.x + 40);
    EXPECT_NEAR(heroe()->velocity.x, Jugador::VEL, 1e-3);  // held all along: full speed
    nivel_->queue_free();
    cuadros(1);
    EXPECT_FALSE(eng::Input::get().is_action_pressed("der"));
}

TEST_F(Bot, SinPelearNoPulsaNada) {
    abrir();
    enemigo({P0.x + 200, P0.y});
    cuadros(30);
    EXPECT_FALSE(eng::Input::get().is_action_pressed("der"));
    EXPECT_LT(std::abs(heroe()->position.x - P0.x), 1.0f);
}

// ------------------------------------------------------------------ the middle point

TEST(PuntoMedio, OrdenDeBusqueda) {
    struct Caso {
        const char* sala;
        std::optional<eng::Vec2> punto;
    };
    const Caso casos[] = {
        {"llano", eng::Vec2{144, 96}},              // the middle column, on the floor
        {"columna_media", eng::Vec2{176, 96}},      // middle + 1 before middle - 1
        {"derecha_con_puas", eng::Vec2{112, 96}},   // no standing on spikes: middle - 1
        {"plataforma_arriba", eng::Vec2{144, 64}},  // rows from the top: on the one-way platform
        {"techo_bajo", eng::Vec2{176, 64}},         // a cell under solid ground does not count
        {"solo_bordes", std::nullopt},              // columns 0 and last are skipped; no liquid
        {"fila_cero", std::nullopt},                // row 0 is never visited
    };
    const std::vector<lector_nivel::Sala> salas = Mapa::leer_archivo(FIX + "/medio.txt");
    ASSERT_EQ(salas.size(), std::size(casos));
    for (size_t i = 0; i < salas.size(); ++i) {
        ASSERT_EQ(salas[i].nombre, casos[i].sala);
        Mapa m;
        m.cargar(salas[i], "j01");
        EXPECT_EQ(Recorrido::punto_medio(m), casos[i].punto) << casos[i].sala;
    }
}

// ------------------------------------------------------------------ a day without rooms

TEST_F(Ruta, DiaSinNivelesTerminaElRecorrido) {
    struct Caso {
        Json hechas;
        std::string salida;
        int codigo;
    };
    const Caso casos[] = {
        {Json(), "RECORRIDO_VACIO: la jornada 5 no tiene niveles (data/niveles/j05.txt)\n", 1},
        {2, "recorrido automatico: 2 jornada(s); la jornada 5 no tiene niveles\nRECORRIDO_OK\n", 0},
    };
    for (const Caso& c : casos) {
        arbol_nuevo();
        G.jornada = 5;
        if (c.hechas.is_null()) G.remove_meta("nivel_auto_jornadas");
        else G.set_meta("nivel_auto_jornadas", c.hechas);
        CaptureStdout();
        abrir();
        cuadros(2);
        EXPECT_EQ(GetCapturedStdout(), c.salida);
        EXPECT_TRUE(arbol_->quit_requested());
        EXPECT_EQ(arbol_->exit_code(), c.codigo);
    }
}

}  // namespace
