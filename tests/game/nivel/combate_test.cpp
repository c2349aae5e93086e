// The rules of combat as tables: the grade fold, loot draws, the screen data readers and the
// relic key; then golpear and the feel limits on a live level.
#include <gtest/gtest.h>

#include "game/nivel/ayuda_nivel.h"

namespace {

using eng::Json;
using nivel_prueba::Escena;
using nivel_prueba::FalsoEnemigo;

struct GolpeDePrueba {
    bool mata;
    bool jefe;
};
struct CasoGrado {
    const char* que;
    const char* origen;
    int dmg;
    std::vector<GolpeDePrueba> golpes;
    double parada, fuerza, tiempo;
    int vibra;
};

TEST(Grados, SePleganPorMaximo) {
    const CasoGrado casos[] = {
        {"machete 2: mata uno, hiere otro", "machete", 2, {{true, false}, {false, false}}, 0.09, 3.0, 0.08, 26},
        {"machete 4: se corta a 0.12", "machete", 4, {{true, false}, {false, false}}, 0.12, 4.5, 0.14, 40},
        {"machete 4 a un jefe sin matarlo", "machete", 4, {{false, true}}, 0.12, 3.5, 0.14, 28},
        {"látigo", "latigo", 1, {{false, false}}, 0.045, 1.5, 0.07, 14},
        {"origen sin fila: el de la china", "cuchillo", 2, {{false, false}}, 0.025, 0.6, 0.05, 8},
        {"copla que mata: tiempo 0.08", "copla", 12, {{true, false}}, 0.03, 1.0, 0.08, 12},
        {"china bendita a un jefe que muere", "china_bendita", 2, {{true, true}}, 0.1, 2.5, 0.1, 27},
    };
    for (const CasoGrado& c : casos) {
        Sensacion s;
        for (const GolpeDePrueba& g : c.golpes) s.sumar(grado_de(c.origen, c.dmg), g.mata, g.jefe);
        EXPECT_NEAR(s.parada_final(), c.parada, 1e-9) << c.que;
        EXPECT_NEAR(s.fuerza, c.fuerza, 1e-9) << c.que;
        EXPECT_NEAR(s.tiempo_final(), c.tiempo, 1e-9) << c.que;
        EXPECT_EQ(s.vibra, c.vibra) << c.que;
    }
}

TEST(Botin, RepartoPorTramos) {
    struct C {
        double u;
        bool baja;
        const char* que;
    };
    const C casos[] = {
        {0.0, false, "arepa"},   {0.0999, false, "arepa"},   {0.1, false, "fe"},        {0.6499, false, "fe"},
        {0.65, false, "fe_grande"}, {0.7999, false, "fe_grande"}, {0.8, false, ""},     {0.9999, false, ""},
        {0.2999, true, "arepa"},  {0.3, true, "fe"},          {0.7277, true, "fe"},     {0.7279, true, "fe_grande"},
        {0.8443, true, "fe_grande"}, {0.8445, true, ""},
    };
    for (const C& c : casos) EXPECT_EQ(botin_al_azar(c.u, c.baja), c.que) << c.u << (c.baja ? " baja" : "");
}

TEST(DatosDePantalla, ArranqueExactoReintentoLlano) {
    struct C {
        Json v;
        bool activo, verdad;
    };
    const C casos[] = {
        {true, true, true},     {false, false, false}, {"1", true, true},     {"true", true, true},
        {"si", true, true},     {"Si", false, true},   {"TRUE", false, true}, {"sí", false, true},
        {"0", false, true},     {"", false, false},    {Json(), false, false}, {1, false, true},
        {0, false, false},
    };
    for (const C& c : casos) {
        EXPECT_EQ(dato_activo(c.v), c.activo) << c.v.dump();
        EXPECT_EQ(dato_verdad(c.v), c.verdad) << c.v.dump();
    }
}

TEST(Secretos, Clave) {
    EXPECT_EQ(Nivel::clave_secreto(3, "S", {41, 7}, 2), "j03_S_41_7_2");
    EXPECT_EQ(Nivel::clave_secreto(10, "F", {0, 12}, 0), "j10_F_0_12_0");
}

class Combate : public Escena {
protected:
    FalsoEnemigo* enemigo(eng::Vec2 p, int vida) {
        componentes::registrar(comp::ENEMIGO, [] { return nullptr; });
        componentes::registrar(std::string(comp::ENEMIGOS) + "esqueleto", [] { return std::make_unique<FalsoEnemigo>(); });
        auto* e = dynamic_cast<FalsoEnemigo*>(nivel_->crear_enemigo("esqueleto", p));
        if (e) e->vida = vida;
        return e;
    }
};

TEST_F(Combate, GolpearUnaVezPorAtaqueYLaSensacionMasFuerte) {
    abrir();
    FalsoEnemigo* a = enemigo({300, 160}, 2);
    FalsoEnemigo* b = enemigo({320, 160}, 9);
    ASSERT_TRUE(a && b);
    ListaGolpes ya;
    const eng::Rect2 tajo{280, 120, 60, 40};
    EXPECT_EQ(nivel_->golpear(tajo, 2, 1, ya, "machete"), 2);
    EXPECT_FALSE(a->vivo());
    EXPECT_EQ(b->vida, 7);
    EXPECT_NEAR(nivel_->parada_restante(), 0.09, 1e-9);
    EXPECT_TRUE(nivel_->congelado());
    EXPECT_NEAR(nivel_->sacudida_fuerza(), 3.0, 1e-9);
    EXPECT_NEAR(nivel_->sacudida_tiempo(), 0.08, 1e-9);
    // The same attack never hits the same target twice.
    EXPECT_EQ(nivel_->golpear(tajo, 2, 1, ya, "machete"), 0);
    EXPECT_EQ(b->vida, 7);
    // A refused hit is not recorded, so a later step of the attack may land it.
    FalsoEnemigo* c = enemigo({340, 160}, 5);
    c->invulnerable = true;
    ListaGolpes ya2;
    EXPECT_EQ(nivel_->golpear({330, 120, 20, 40}, 1, 1, ya2), 0);
    EXPECT_TRUE(ya2.empty());
    c->invulnerable = false;
    EXPECT_EQ(nivel_->golpear({330, 120, 20, 40}, 1, 1, ya2), 1);
    // Nothing is hit while the level is between rooms or dying.
    nivel_->estado = "transicion";
    ListaGolpes ya3;
    EXPECT_EQ(nivel_->golpear(tajo, 2, 1, ya3), 0);
}

TEST_F(Combate, ParadaYSacudidaTienenSusLimites) {
    abrir();
    nivel_->parar_golpe(0.1);
    nivel_->parar_golpe(0.02);  // a shorter stop never shortens the running one
    EXPECT_NEAR(nivel_->parada_restante(), 0.1, 1e-9);
    nivel_->sacudir(4.0, 0.3);
    nivel_->sacudir(2.0, 1.0);  // weaker during a stronger one: ignored
    EXPECT_NEAR(nivel_->sacudida_fuerza(), 4.0, 1e-9);
    EXPECT_NEAR(nivel_->sacudida_tiempo(), 0.3, 1e-9);
    nivel_->sacudir(4.0, 0.001);  // as strong: replaces, at least 0.01 s
    EXPECT_NEAR(nivel_->sacudida_tiempo(), 0.01, 1e-9);
    // The stop lasts 0.1 s of frame time: six frames.
    int n = hasta([&] { return !nivel_->congelado(); });
    EXPECT_EQ(n, 6);
}

TEST_F(Combate, HerirAlHeroeSoloJugandoYConElTopeDelJefe) {
    abrir();
    const eng::Rect2 en_el = heroe()->caja();
    nivel_->estado = "cine";
    EXPECT_FALSE(nivel_->herir_jugador(en_el, 2, 0));
    nivel_->estado = "jugando";
    EXPECT_FALSE(nivel_->herir_jugador({0, 0, 4, 4}, 2, 0));
    EXPECT_TRUE(nivel_->herir_jugador(en_el, 2, 0));
    EXPECT_EQ(G.hp, G.hp_max() - 2);
    EXPECT_NEAR(nivel_->parada_restante(), 0.07, 1e-9);
    EXPECT_NEAR(nivel_->sacudida_fuerza(), 4.5, 1e-9);
    // Invulnerable after a hit.
    EXPECT_FALSE(nivel_->herir_jugador(en_el, 2, 0));
}

TEST_F(Combate, CoplaDobleConSilbidoYTopeDeCien) {
    abrir();
    nivel_->sumar_copla(50);
    EXPECT_EQ(G.copla, 0.0);  // the ability is not held yet
    G.superadas = 5;          // "copla" is the fifth ability
    nivel_->sumar_copla(30);
    EXPECT_EQ(G.copla, 30.0);
    G.superadas = 9;  // and "silbido" the ninth
    nivel_->sumar_copla(30);
    EXPECT_EQ(G.copla, 90.0);
    nivel_->sumar_copla(30);
    EXPECT_EQ(G.copla, 100.0);
}

TEST_F(Combate, SinBaseNoHayEnemigosYLaFaltaQuedaAnotada) {
    abrir();
    EXPECT_EQ(nivel_->crear_enemigo("esqueleto", {100, 160}), nullptr);
    // A miss is remembered for the life of the level.
    EXPECT_EQ(enemigo({100, 160}, 1), nullptr);
}

TEST_F(Combate, TipoSinComponenteCreaEsqueleto) {
    abrir();
    FalsoEnemigo* e = enemigo({100, 160}, 1);
    ASSERT_TRUE(e);
    auto* p = dynamic_cast<FalsoEnemigo*>(nivel_->crear_enemigo("perro", {120, 160}, {{"entrada", 0.5}, {"botin", "nada"}}));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->entrada, 0.5);
    EXPECT_EQ(p->botin, "nada");
    EXPECT_EQ(p->nivel.get(), nivel_);
    EXPECT_EQ(p->parent(), nivel_->capa_actores);
    // A name that is not a plain name is never a component path, even where the registry holds
    // a component under the path that name spells: it gives the skeleton.
    componentes::registrar(std::string(comp::ENEMIGOS) + "../esqueleto", [] {
        auto e = std::make_unique<FalsoEnemigo>();
        e->tipo_ = "por_ruta";
        return e;
    });
    auto* raro = dynamic_cast<FalsoEnemigo*>(nivel_->crear_enemigo("../esqueleto", {140, 160}));
    ASSERT_TRUE(raro);
    EXPECT_EQ(raro->tipo(), "esqueleto");
    // A type whose component builds nothing gives a skeleton, the first time as every time after.
    componentes::registrar(std::string(comp::ENEMIGOS) + "caiman", [] { return nullptr; });
    for (int vez = 0; vez < 2; ++vez)
        EXPECT_TRUE(dynamic_cast<FalsoEnemigo*>(nivel_->crear_enemigo("caiman", {160, 160}))) << "vez " << vez;
    // No projectile component: nothing is fired.
    EXPECT_FALSE(nivel_->puede_disparar());
    EXPECT_EQ(nivel_->disparar({{"dmg", 1}}), nullptr);
}

}  // namespace
