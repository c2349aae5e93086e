// The projectile on the fixture room "campo": configuration over the defaults, bounces and
// rolling, the boomerang, homing, piercing, the off-screen end, flames left on landing and the
// weapon report.
#include <gtest/gtest.h>

#include <cmath>

#include "actores/objetos/config.h"
#include "game/actores/objetos/escena_objetos.h"

namespace {

using eng::Json;
using obj_prueba::SUELO;

class TiroEscena : public obj_prueba::Escena {
protected:
    void SetUp() override {
        obj_prueba::Escena::SetUp();
        abrir();
        cuadros(1);
    }
    // Steps until the shot ends; its cause, or "" when it is still flying after `tope` frames.
    std::string hasta_el_fin(Tiro* t, int tope = 900, int* frames = nullptr) {
        std::string causa;
        t->terminado.connect([&causa](const std::string& c) { causa = c; });
        eng::Handle<Tiro> h(t);
        const int k = hasta([&] { return !h; }, tope);
        if (frames) *frames = k;
        return causa;
    }
};

// ---- configuration ----

struct CasoConfig {
    const char* nombre;
    Json c;
    double radio, rot, bote;
    bool plataformas;
};

TEST_F(TiroEscena, LasClavesDadasMandanYLasDemasSalenDelAspecto) {
    const CasoConfig casos[] = {
        // the look's radius is scaled, a given radius is taken as it is
        {"rueda doble", {{"dibujo", "rueda"}, {"escala", 2.0}}, 22, 0, 1.0, false},
        {"radio dado", {{"dibujo", "rueda"}, {"escala", 2.0}, {"radio", 5.0}}, 5, 0, 1.0, false},
        {"sin fila", {{"dibujo", "zapato"}, {"escala", 2.0}}, 12, 0, 1.0, false},
        // a look's own spin turns the other way when fired leftwards; a given 0 stops it
        {"hueso derecha", {{"dibujo", "hueso"}, {"vel", {100, 0}}}, 6, 11, 1.0, false},
        {"hueso izquierda", {{"dibujo", "hueso"}, {"vel", {-100, 0}}}, 6, -11, 1.0, false},
        {"rot cero", {{"dibujo", "hueso"}, {"vel", {-100, 0}}, {"rot", 0.0}}, 6, 0, 1.0, false},
        // floor bounce share with gravity; platforms for a shot that ends in flames
        {"con gravedad", {{"grav", 400.0}}, 5, 0, 0.6, false},
        {"bote dado", {{"grav", 400.0}, {"bote", 0.9}}, 5, 0, 0.9, false},
        {"llama", {{"al_morir", "llama"}}, 5, 0, 1.0, true},
        {"llama sin plataformas", {{"al_morir", "llama"}, {"plataformas", false}}, 5, 0, 1.0, false},
        // a key of the wrong type counts as not given
        {"radio texto", {{"radio", "grande"}}, 5, 0, 1.0, false},
    };
    for (const CasoConfig& k : casos) {
        Json c = k.c;
        c["pos"] = {300, 100};
        c["vida"] = 0.1;
        Tiro* t = disparar(c);
        ASSERT_TRUE(t) << k.nombre;
        EXPECT_DOUBLE_EQ(t->_radio, k.radio) << k.nombre;
        EXPECT_DOUBLE_EQ(t->_rot, k.rot) << k.nombre;
        EXPECT_DOUBLE_EQ(t->_bote, k.bote) << k.nombre;
        EXPECT_EQ(t->_plataformas, k.plataformas) << k.nombre;
        t->queue_free();
    }
    cuadros(1);
}

TEST_F(TiroEscena, ElColorDadoTineLasFigurasSinColorPropio) {
    const eng::Color verde{0.2f, 0.9f, 0.3f};
    Tiro* hueso = disparar({{"dibujo", "hueso"}, {"color", conf::de(verde)}, {"pos", {300, 100}}});
    Tiro* fuego = disparar({{"dibujo", "fuego"}, {"color", conf::de(verde)}, {"pos", {300, 100}}});
    Tiro* liso = disparar({{"dibujo", "hueso"}, {"pos", {300, 100}}});
    EXPECT_EQ(hueso->_tinte, verde);
    EXPECT_EQ(hueso->_color, verde);
    EXPECT_EQ(fuego->_tinte, eng::WHITE);
    EXPECT_EQ(fuego->_color, verde);
    EXPECT_EQ(liso->_color, Tiro::COLOR_BASE);
    // The merged dictionary keeps the defaults and the caller's own keys, known or not.
    EXPECT_EQ(liso->c["dmg"], 1);
    EXPECT_EQ(liso->c["dibujo"], "hueso");
    Tiro* extra = disparar({{"pos", {300, 100}}, {"mio", 7}});
    EXPECT_EQ(extra->c["mio"], 7);
    EXPECT_EQ(extra->c["suelo"], true);
    // Groups by side.
    Tiro* del_heroe = disparar({{"pos", {300, 100}}, {"jugador", true}});
    EXPECT_TRUE(del_heroe->is_in_group("tiro_j"));
    EXPECT_TRUE(extra->is_in_group("tiro_e"));
}

// ---- terrain ----

TEST_F(TiroEscena, UnReboteSeDetieneEnElContacto) {
    apartar_heroe();
    // 10 px a step toward the right wall (x 608), radius 5: after the bounce it stands one
    // radius before the wall and flies back.
    Tiro* t = disparar({{"pos", {500, 150}}, {"vel", {600, 0}}, {"rebota", 1}, {"dmg", 0}});
    float max_x = 0;
    for (int i = 0; i < 20 && t->vel.x > 0; ++i) {
        cuadros(1);
        max_x = std::max(max_x, t->position.x);
    }
    EXPECT_FLOAT_EQ(max_x, 603);
    EXPECT_FLOAT_EQ(t->position.x, 603);
    EXPECT_FLOAT_EQ(t->vel.x, -600);
    EXPECT_EQ(t->_rebotes, 0);
    // With no bounce left the left wall ends it, 2 px back from the contact.
    EXPECT_EQ(hasta_el_fin(t), "terreno");
}

TEST_F(TiroEscena, UnBoteSuaveRuedaYUnaParedGastaElRebote) {
    apartar_heroe();
    // A wheel (radius 11) dropped 2 px above its resting height lands softly: it rolls
    // without spending its bounce, turns back at the right wall, and ends at the left one.
    Tiro* t = disparar({{"dibujo", "rueda"}, {"pos", {300, SUELO - 13}}, {"vel", {150, 0}}, {"grav", 900.0},
                        {"rebota", 1}, {"vida", 30.0}, {"dmg", 0}});
    const int aterriza = hasta([&] { return t->_rodando; }, 60);
    ASSERT_GT(aterriza, 0);
    EXPECT_EQ(t->_rebotes, 1);
    cuadros(1);
    EXPECT_FLOAT_EQ(t->position.y, SUELO - 11);  // rolling rests the centre one radius up
    ASSERT_GT(hasta([&] { return t->vel.x < 0; }, 300), 0);
    EXPECT_EQ(t->_rebotes, 0);
    EXPECT_LE(t->position.x, 608 - 11);
    EXPECT_EQ(hasta_el_fin(t), "terreno");
    // Sparks at the landing contact and at the end; turning at the wall while rolling has none.
    EXPECT_EQ(fx_->cuantos("chispas"), 2);
}

TEST_F(TiroEscena, SinSueloCruzaParedesTrasSusRebotes) {
    apartar_heroe();
    Tiro* t = disparar({{"pos", {500, 150}}, {"vel", {600, 0}}, {"rebota", 2}, {"suelo", false}, {"dmg", 0}});
    ASSERT_GT(hasta([&] { return t->_rebotes == 0; }, 200), 0);
    // Both walls bounced it; now it flies out through the right wall and leaves the view.
    EXPECT_EQ(hasta_el_fin(t), "fuera");
}

// ---- the boomerang ----

TEST_F(TiroEscena, ElBumeranVuelveAlHeroeYGolpeaALaIdaYALaVuelta) {
    poner({100, SUELO});
    cuadros(1);
    nivel_prueba::FalsoEnemigo* e = enemigo({160, SUELO});
    Tiro* t = disparar({{"pos", conf::de(heroe()->centro())}, {"vel", {300, 0}}, {"vuelve", true}, {"vida", 1.0},
                        {"jugador", true}, {"atraviesa", true}, {"suelo", false}, {"dmg", 1}});
    int frames = 0;
    EXPECT_EQ(hasta_el_fin(t, 300, &frames), "atrapado");
    EXPECT_EQ(e->golpes, 2);
    // Out for 0.42 s, turning for 0.16 s, back long before its time-out of 3.5 s.
    EXPECT_GT(frames, 35);
    EXPECT_LT(frames, 120);
}

// ---- homing ----

TEST_F(TiroEscena, ElTiroDelHeroeSigueAEnemigosAMenosDe260) {
    apartar_heroe();
    for (float d : {250.0f, 270.0f}) {
        // The enemy's box centre stands d px straight below the shot.
        nivel_prueba::FalsoEnemigo* e = enemigo({300, 100 + 15 + d});
        Tiro* t = disparar({{"pos", {300, 100}}, {"vel", {100, 0}}, {"sigue", 2.0}, {"jugador", true}, {"dmg", 0}});
        cuadros(1);
        if (d < 260) EXPECT_GT(t->vel.y, 0) << d;
        else EXPECT_EQ(t->vel.y, 0) << d;
        EXPECT_NEAR(t->vel.length(), 100, 1e-3) << d;
        t->queue_free();
        e->queue_free();
        cuadros(1);
    }
}

TEST_F(TiroEscena, ElTiroEnemigoSigueAlHeroeVivo) {
    poner({80, SUELO});
    cuadros(1);
    Tiro* t = disparar({{"pos", {400, 100}}, {"vel", {-100, 0}}, {"sigue", 2.0}, {"dmg", 0}});
    cuadros(1);
    EXPECT_GT(t->vel.y, 0);  // the hero's centre is below and to the left
}

// ---- hits ----

TEST_F(TiroEscena, ElQueAtraviesaDanaACadaBlancoUnaVez) {
    apartar_heroe();
    nivel_prueba::FalsoEnemigo* a = enemigo({300, SUELO});
    nivel_prueba::FalsoEnemigo* b = enemigo({305, SUELO});
    Tiro* t = disparar({{"pos", {200, SUELO - 10}}, {"vel", {400, 0}}, {"jugador", true}, {"atraviesa", true},
                        {"dmg", 1}, {"vida", 0.6}});
    EXPECT_EQ(hasta_el_fin(t), "tiempo");
    EXPECT_EQ(a->golpes, 1);
    EXPECT_EQ(b->golpes, 1);
}

TEST_F(TiroEscena, ElQueNoAtraviesaTerminaEnElPrimerBlanco) {
    apartar_heroe();
    nivel_prueba::FalsoEnemigo* a = enemigo({300, SUELO});
    nivel_prueba::FalsoEnemigo* b = enemigo({305, SUELO});
    Tiro* t = disparar({{"pos", {200, SUELO - 10}}, {"vel", {400, 0}}, {"jugador", true}, {"dmg", 1}});
    EXPECT_EQ(hasta_el_fin(t), "blanco");
    EXPECT_EQ(a->golpes + b->golpes, 1);
}

TEST_F(TiroEscena, SinDanoNoHierePeroSeRompe) {
    poner({300, SUELO});
    cuadros(1);
    const int hp = G.hp;
    Tiro* t = disparar({{"pos", {250, SUELO - 20}}, {"vel", {120, 0}}, {"dmg", 0}, {"rompible", true}, {"vida", 1.0}});
    cuadros(40);
    EXPECT_EQ(G.hp, hp);
    ASSERT_FALSE(t->_fin);
    std::string causa;
    t->terminado.connect([&causa](const std::string& c) { causa = c; });
    t->romper();
    EXPECT_EQ(causa, "roto");
    EXPECT_EQ(oido("hit"), 1);
}

TEST_F(TiroEscena, ElTiroEnemigoHiereDesdeDoceDetras) {
    poner({300, SUELO});
    cuadros(1);
    const int hp = G.hp;
    Tiro* t = disparar({{"pos", {200, SUELO - 20}}, {"vel", {300, 0}}, {"dmg", 2}});
    EXPECT_EQ(hasta_el_fin(t), "blanco");
    EXPECT_EQ(G.hp, hp - 2);
    // Pushed away from a point left of him: to the right.
    EXPECT_GT(heroe()->velocity.x, 0);
}

// ---- leaving the view ----

TEST_F(TiroEscena, FueraDeLaVistaConSuMargen) {
    apartar_heroe();
    const float derecha = nivel_->camara_rect().right();
    for (bool del_heroe : {true, false}) {
        Tiro* t = disparar({{"pos", {560, 100}}, {"vel", {600, 0}}, {"suelo", false}, {"jugador", del_heroe},
                            {"dmg", 0}, {"vida", 10.0}});
        eng::Vec2 fin;
        t->terminado.connect([&fin, t](const std::string&) { fin = t->position; });
        EXPECT_EQ(hasta_el_fin(t), "fuera") << del_heroe;
        const float margen = del_heroe ? 64 : 260;
        EXPECT_GT(fin.x, derecha + margen) << del_heroe;
        EXPECT_LE(fin.x, derecha + margen + 10) << del_heroe;
    }
    // A boomerang is never ended for leaving the view.
    Tiro* b = disparar({{"pos", {560, 100}}, {"vel", {600, 0}}, {"suelo", false}, {"vuelve", true}, {"dmg", 0},
                        {"vida", 2.0}});
    EXPECT_EQ(hasta_el_fin(b), "atrapado");
}

// ---- flames ----

TEST_F(TiroEscena, LaLlamaQuedaAlCaerYNoAlAgotarse) {
    apartar_heroe();
    Tiro* t = disparar({{"dibujo", "maraca"}, {"pos", {300, 150}}, {"vel", {0, 200}}, {"al_morir", "llama"},
                        {"dmg", 2}});
    EXPECT_EQ(hasta_el_fin(t), "terreno");
    std::vector<Peligro*> ps = en_grupo<Peligro>("peligro_e");
    ASSERT_EQ(ps.size(), 1u);
    const Peligro* p = ps[0];
    EXPECT_EQ(p->rect, eng::Rect2(285, SUELO - 26, 30, 26));
    EXPECT_DOUBLE_EQ(p->_aviso, 0.15);
    EXPECT_DOUBLE_EQ(p->_dura, 1.2);
    EXPECT_EQ(p->_dmg, 2);
    EXPECT_DOUBLE_EQ(p->_tic, 0);
    EXPECT_EQ(p->_color, (eng::Color{1.0f, 0.5f, 0.15f}));  // the maraca's colour
    EXPECT_EQ(p->_origen, "maraca");
    EXPECT_EQ(oido("fire"), 1);
    p = nullptr;
    cuadros(120);

    // The hero's holy water: blue, no warning, a period of 0.3 s, 2.5 s, twice the size.
    Tiro* agua = disparar({{"dibujo", "agua"}, {"pos", {300, 150}}, {"vel", {0, 200}}, {"al_morir", "llama"},
                           {"jugador", true}, {"escala", 2.0}});
    EXPECT_EQ(hasta_el_fin(agua), "terreno");
    ps = en_grupo<Peligro>("peligro_j");
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0]->rect, eng::Rect2(270, SUELO - 52, 60, 52));
    EXPECT_DOUBLE_EQ(ps[0]->_aviso, 0);
    EXPECT_DOUBLE_EQ(ps[0]->_dura, 2.5);
    EXPECT_DOUBLE_EQ(ps[0]->_tic, 0.3);
    EXPECT_EQ(ps[0]->_color, Tiro::LLAMA_BENDITA);
    ps[0]->queue_free();
    cuadros(1);

    // Time running out in the air leaves nothing.
    Tiro* corto = disparar({{"pos", {300, 100}}, {"vel", {50, 0}}, {"al_morir", "llama"}, {"vida", 0.2}});
    EXPECT_EQ(hasta_el_fin(corto), "tiempo");
    EXPECT_TRUE(en_grupo<Peligro>("peligro_e").empty());
}

// ---- the weapon report ----

TEST_F(TiroEscena, ElArmaSeAvisaUnaSolaVez) {
    apartar_heroe();
    enemigo({300, SUELO});
    Tiro* acierta = disparar({{"pos", {200, SUELO - 10}}, {"vel", {400, 0}}, {"jugador", true}, {"arma", "cuchillo"},
                              {"atraviesa", true}, {"vida", 0.6}});
    hasta_el_fin(acierta);
    Tiro* falla = disparar({{"pos", {200, 60}}, {"vel", {400, 0}}, {"jugador", true}, {"arma", "daga"}});
    hasta_el_fin(falla);
    EXPECT_EQ(armas_, (std::vector<std::string>{"cuchillo", "daga"}));
}

}  // namespace
