// The timed hazard on the fixture room "campo": its phases and life, who it hurts and how
// often, the activation of its looks, and its warning-only and harmless forms.
#include <gtest/gtest.h>

#include "actores/objetos/config.h"
#include "game/actores/objetos/escena_objetos.h"

namespace {

using eng::Json;
using obj_prueba::SUELO;

class PeligroEscena : public obj_prueba::Escena {
protected:
    void SetUp() override {
        obj_prueba::Escena::SetUp();
        abrir();
        cuadros(1);
        apartar_heroe();
        cuadros(30);
        luces_ = fx_->luces;  // the level's own (the hero's)
        polvos_ = fx_->cuantos("polvo");
    }
    int luces_ = 0, polvos_ = 0;
    // A rectangle standing on the floor, centred on x.
    static Json sobre_suelo(float x, float w = 40, float h = 60) { return conf::de(eng::Rect2{x - w / 2, SUELO - h, w, h}); }
};

TEST_F(PeligroEscena, ViveAvisoMasActivoMasUnApagado) {
    apartar_heroe();
    struct Caso {
        double aviso, dura;
        int frames;  // worked out by hand: (aviso + dura + 0.15) x 60
    };
    for (const Caso& k : {Caso{0.5, 0.4, 63}, Caso{0.0, 0.4, 33}, Caso{0.5, 0.0, 39}, Caso{-1.0, 0.2, 21}}) {
        eng::Handle<Peligro> p(peligro({{"rect", sobre_suelo(400)}, {"aviso", k.aviso}, {"dura", k.dura}, {"dmg", 0}}));
        ASSERT_TRUE(p);
        EXPECT_EQ(hasta([&] { return !p; }, 200), k.frames) << k.aviso << " " << k.dura;
    }
}

TEST_F(PeligroEscena, UnaParadaDeGolpeAlargaSuVida) {
    apartar_heroe();
    eng::Handle<Peligro> p(peligro({{"rect", sobre_suelo(400)}, {"aviso", 0.0}, {"dura", 0.4}, {"dmg", 0}}));
    nivel_->parar_golpe(0.1);
    EXPECT_GE(hasta([&] { return !p; }, 200), 33 + 5);
}

TEST_F(PeligroEscena, SeColocaAlPieDelRectanguloYSeAgrupaPorBando) {
    Peligro* e = peligro({{"rect", {100.4, 50, 31, 20.6}}});
    EXPECT_EQ(e->position, eng::Vec2(116, 71));  // bottom centre (115.9, 70.6), rounded
    EXPECT_TRUE(e->is_in_group("peligro_e"));
    Peligro* j = peligro({{"rect", sobre_suelo(300)}, {"jugador", true}});
    EXPECT_TRUE(j->is_in_group("peligro_j"));
    EXPECT_EQ(j->_origen, "agua");
    EXPECT_EQ(j->_dibujo, "pilar_fuego");
    EXPECT_EQ(j->_color, Peligro::COLOR_BASE);
    Peligro* s = peligro({{"rect", sobre_suelo(300)}, {"dibujo", "sombra"}});
    EXPECT_EQ(s->_color, (eng::Color{0.55f, 0.25f, 0.8f}));
}

TEST_F(PeligroEscena, UnPeligroSinPeriodoHiereDesdeSuPrimerPaso) {
    poner({300, SUELO});
    cuadros(1);
    const int hp = G.hp;
    peligro({{"rect", sobre_suelo(300)}, {"aviso", 0.0}, {"dura", 0.4}, {"dmg", 2}});
    cuadros(1);
    EXPECT_EQ(G.hp, hp - 2);
}

TEST_F(PeligroEscena, ConPeriodoHiereAlHeroeUnaVezPorPeriodo) {
    poner({300, SUELO});
    cuadros(1);
    const int hp = G.hp;
    Peligro* p = peligro({{"rect", sobre_suelo(300)}, {"aviso", 0.0}, {"dura", 2.0}, {"dmg", 1}, {"tic", 0.3}});
    cuadros(1);
    EXPECT_EQ(G.hp, hp - 1);
    EXPECT_FALSE(p->_puede);
    // The next period opens 0.3 s of the hazard's own clock after the first (the hit-stop of
    // the hurt freezes that clock meanwhile); the hero's invulnerability then refuses it.
    ASSERT_GT(hasta([&] { return p->_puede; }, 60), 0);
    EXPECT_NEAR(p->_t, 1.0 / 60 + 0.3, 1e-9);
    EXPECT_EQ(G.hp, hp - 1);
}

TEST_F(PeligroEscena, LaLlamaDelHeroeQuemaCadaPeriodoOUnaSolaVez) {
    apartar_heroe();
    struct Caso {
        double tic;
        int golpes;  // active 1.0 s: periods begin at 0, 0.3, 0.6 and 0.9 s
    };
    for (const Caso& k : {Caso{0.3, 4}, Caso{0.0, 1}}) {
        nivel_prueba::FalsoEnemigo* e = enemigo({400, SUELO});
        eng::Handle<Peligro> p(peligro({{"rect", sobre_suelo(400)}, {"aviso", 0.0}, {"dura", 1.0}, {"dmg", 1},
                                        {"tic", k.tic}, {"jugador", true}}));
        hasta([&] { return !p; }, 300);
        EXPECT_EQ(e->golpes, k.golpes) << k.tic;
        e->queue_free();
        cuadros(1);
    }
}

TEST_F(PeligroEscena, SinDanoOSinTiempoActivoNuncaHiere) {
    poner({300, SUELO});
    cuadros(1);
    const int hp = G.hp;
    eng::Handle<Peligro> marca(
        peligro({{"rect", sobre_suelo(300)}, {"dibujo", "humo"}, {"aviso", 0.0}, {"dura", 0.5}, {"dmg", 0}}));
    eng::Handle<Peligro> aviso(peligro({{"rect", sobre_suelo(300)}, {"aviso", 0.2}, {"dura", 0.0}}));
    bool activo = false;
    hasta([&] {
        if (Peligro* a = aviso.get()) activo = activo || a->activo;
        return !marca && !aviso;
    }, 200);
    EXPECT_EQ(G.hp, hp);
    EXPECT_FALSE(activo);
    EXPECT_EQ(fx_->luces, luces_);  // no activation, so no fire light, for the warning-only one
}

TEST_F(PeligroEscena, ElHumoBrillaEnSuAvisoYLaEscenaLoSombreaDespues) {
    apartar_heroe();
    Peligro* humo = peligro({{"rect", sobre_suelo(400)}, {"dibujo", "humo"}, {"aviso", 0.1}, {"dura", 0.5}, {"dmg", 0}});
    Peligro* fuego = peligro({{"rect", sobre_suelo(300)}, {"aviso", 0.1}, {"dura", 0.5}, {"dmg", 0}});
    EXPECT_TRUE(humo->unshaded);
    cuadros(7);
    EXPECT_TRUE(humo->activo);
    EXPECT_FALSE(humo->unshaded);
    EXPECT_TRUE(fuego->unshaded);
    EXPECT_EQ(fx_->luces, luces_ + 1);  // the enemy's flame pillar lights up
    EXPECT_EQ(oido("fire"), 1);     // and roars; smoke does neither
}

TEST_F(PeligroEscena, LasRaicesLevantanPolvo) {
    apartar_heroe();
    peligro({{"rect", sobre_suelo(400)}, {"dibujo", "raices"}, {"aviso", 0.0}, {"dura", 0.3}, {"dmg", 0}});
    cuadros(1);
    EXPECT_EQ(oido("land"), 1);
    EXPECT_EQ(fx_->cuantos("polvo"), polvos_ + 1);
    // An unknown look draws as the flame pillar, without its sound and light.
    peligro({{"rect", sobre_suelo(300)}, {"dibujo", "lava"}, {"aviso", 0.0}, {"dmg", 0}});
    cuadros(1);
    EXPECT_EQ(fx_->luces, luces_);
    EXPECT_EQ(oido("fire"), 0);
}

}  // namespace
