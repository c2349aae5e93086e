// Juan Machete and his bull in the fixture's arena (free cells x 32..800, floor y 128): the
// clash of blades against the whip and the slingshot, the three-hit retreat, the bull's pass,
// and the machete taken out of the idle frame of the committed art.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actores/jefes/juanmachete.h"
#include "actores/jefes/toro.h"
#include "actores/jugador/jugador.h"
#include "engine/render/image.h"
#include "game/actores/jefes/escena_jefes.h"

namespace {

using jefes_prueba::arena_nivel::SUELO;

// Stands still for the whole fight, so that a test drives every cut and hit by hand.
class JuanQuieto : public JuanMachete {
protected:
    Sec _rutina() override { co_return co_await esperar(1000); }
};

class Duelo : public jefes_prueba::SalaJefe {
protected:
    // The boss at x, facing the hero who stands at hx with facing hdir, at rest.
    void encarar(JuanMachete* b, float x, float hx, int hdir) {
        b->position = {x, SUELO};
        b->dir = hx < x ? -1 : 1;
        poner({hx, SUELO});
        heroe()->dir = hdir;
    }
    Toro* toro_de_prueba(JuanMachete* b, bool desde_izquierda) {
        auto t = std::make_unique<Toro>();
        t->nivel = nivel_;
        t->jefe = b;
        t->arena = b->arena;
        t->suelo_y = b->suelo_y;
        t->desde_izquierda = desde_izquierda;
        return nivel_->capa_actores->add_child(std::move(t));
    }
};

// ------------------------------------------------------------------ the clash

TEST_F(Duelo, SoloElMacheteDeFrenteChocaConSuTajo) {
    JuanMachete* b = abrir_jefe<JuanQuieto>("juanmachete");
    ASSERT_TRUE(b);
    struct Caso {
        const char* origen;
        int dir_heroe;  // the boss faces left, toward the hero
        bool choca;
    };
    const Caso casos[] = {
        {"machete", 1, true},    // face to face
        {"machete", -1, false},  // the hero swings the way the boss faces
        {"latigo", 1, false},    // the whip hurts him during his cut
        {"china", 1, false},     // and so does the slingshot
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.origen) + " dir " + std::to_string(c.dir_heroe));
        encarar(b, 496, 446, c.dir_heroe);
        b->_choque_t = 0;
        b->choques = 0;
        b->_tajo_zona = b->zona_delante(80, 50);
        b->_tajo_activo = true;
        heroe()->auto_atacar();
        ASSERT_TRUE(heroe()->atacando());
        const int hp = b->hp();
        const bool acerto = b->recibir(2, c.dir_heroe, c.origen);
        EXPECT_EQ(acerto, !c.choca);
        EXPECT_EQ(b->choques, c.choca ? 1 : 0);
        EXPECT_EQ(b->hp(), c.choca ? hp : hp - 2);
        if (c.choca) {
            // Both are thrown 40 px apart and the cut's window is shut.
            EXPECT_FLOAT_EQ(b->position.x, 536);
            EXPECT_NEAR(heroe()->position.x, 406, 0.5);
            EXPECT_EQ(heroe()->velocity.x, 0);
            EXPECT_FALSE(b->_tajo_activo);
        }
        b->_tajo_activo = false;
        cuadros(30);  // let the swing end
    }
}

TEST_F(Duelo, TrasElChoqueElMacheteNoEntraDuranteUnTercioDeSegundo) {
    JuanMachete* b = abrir_jefe<JuanQuieto>("juanmachete");
    ASSERT_TRUE(b);
    encarar(b, 496, 446, 1);
    b->_tajo_zona = b->zona_delante(80, 50);
    b->_tajo_activo = true;
    heroe()->auto_atacar();
    const int hp = b->hp();
    ASSERT_FALSE(b->recibir(2, 1, "machete"));
    ASSERT_EQ(b->choques, 1);
    // The hit-stop of the clash first, then 0.35 s of game time refusing every machete hit.
    cuadros(5 + 19);
    EXPECT_FALSE(b->recibir(2, 1, "machete"));
    EXPECT_EQ(b->hp(), hp);
    EXPECT_EQ(b->choques, 1) << "a refused swing never clashes again";
    cuadros(4);
    EXPECT_TRUE(b->recibir(2, 1, "machete"));
    EXPECT_EQ(b->hp(), hp - 2);
}

TEST_F(Duelo, UnCorteRealQueSeCruzaNoHiereANadie) {
    G.debug.inmortal = false;
    JuanMachete* b = abrir_jefe<JuanMachete>("juanmachete");
    ASSERT_TRUE(b);
    // The hero waits at arm's length, swinging at him without pause; the duel comes to him.
    poner({300, SUELO});
    int cuadro_choque = -1;
    int hp_jefe = 0, hp_heroe = 0;
    for (int i = 0; i < 600 && cuadro_choque < 0; ++i) {
        hp_jefe = b->hp();
        hp_heroe = G.hp;
        cuadro([&] {
            Jugador* h = heroe();
            h->dir = b->position.x >= h->position.x ? 1 : -1;
            if (std::abs(b->position.x - h->position.x) < 90) h->auto_atacar();
        });
        if (b->choques > 0) cuadro_choque = i;
    }
    ASSERT_GE(cuadro_choque, 0) << "no clash in 10 s";
    EXPECT_EQ(b->hp(), hp_jefe);
    EXPECT_EQ(G.hp, hp_heroe);
}

// ------------------------------------------------------------------ the three-hit retreat

TEST_F(Duelo, TresGolpesSeguidosPonenPendienteLaRetirada) {
    struct Caso {
        int pasos_1, pasos_2;  // frames between the first and second hit, then the second and third
        bool retirada;
    };
    const Caso casos[] = {
        {30, 30, true},
        {30, 59, true},   // 0.98 s apart still counts
        {61, 30, false},  // more than 1 s: the run starts again at the second hit
        {30, 61, false},
    };
    JuanMachete* b = abrir_jefe<JuanQuieto>("juanmachete");
    ASSERT_TRUE(b);
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.pasos_1) + "/" + std::to_string(c.pasos_2));
        b->_retirarse = false;
        b->_golpes_seguidos = 0;
        cuadros(90);
        ASSERT_TRUE(b->recibir(1, 1, "latigo"));
        cuadros(c.pasos_1);
        ASSERT_TRUE(b->recibir(1, 1, "latigo"));
        cuadros(c.pasos_2);
        ASSERT_TRUE(b->recibir(1, 1, "latigo"));
        EXPECT_EQ(b->_retirarse, c.retirada);
        if (c.retirada) {
            EXPECT_EQ(b->_golpes_seguidos, 0);
        }
    }
}

TEST_F(Duelo, LaRetiradaSaltaLejosOPorEncimaConLaEspaldaEnElMuro) {
    struct Caso {
        float x, hx;
        float cae_en, alto;
    };
    const Caso casos[] = {
        {496, 446, 596, 70},   // 150 px beyond the hero, on his own side
        {777, 727, 617, 115},  // x_der: no room behind, so over the hero to 110 px past him
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.x);
        JuanMachete* b = abrir_jefe<JuanMachete>("juanmachete");
        ASSERT_TRUE(b);
        b->position.x = c.x;
        poner({c.hx, SUELO});
        b->_retirarse = true;  // taken before the first attack
        float cima = SUELO;
        bool subio = false;
        float cayo = -1;
        for (int i = 0; i < 120 && cayo < 0; ++i) {
            cuadros(1);
            cima = std::min(cima, b->position.y);
            if (b->position.y < SUELO - 1) {
                subio = true;
            } else if (subio) {
                cayo = b->position.x;
            }
        }
        EXPECT_FALSE(b->_retirarse);
        EXPECT_NEAR(cayo, c.cae_en, 0.5);
        EXPECT_GT(SUELO - cima, c.alto - 1);
        EXPECT_LE(SUELO - cima, c.alto + 0.01);
        nivel_->queue_free();
        cuadros(1);
    }
}

// ------------------------------------------------------------------ the bull

TEST_F(Duelo, ElToroAvisaEmbisteYPasaSacudiendoAlHeroe) {
    JuanMachete* b = abrir_jefe<JuanQuieto>("juanmachete");
    ASSERT_TRUE(b);
    poner({400, SUELO});
    eng::Handle<Toro> t = toro_de_prueba(b, true);
    ASSERT_TRUE(t.get());
    EXPECT_FLOAT_EQ(t->position.x, 81);  // the arena's left edge + 49
    EXPECT_EQ(t->_estado, "aviso");
    cuadros(35);
    EXPECT_EQ(t->_estado, "aviso");
    cuadros(1);
    EXPECT_EQ(t->_estado, "carga");
    // 320 px/s: it reaches the hero's x on its 60th charging step.
    int paso_sacudida = -1;
    for (int i = 1; i <= 70; ++i) {
        cuadros(1);
        if (paso_sacudida < 0 && nivel_->sacudida_fuerza() >= 4) paso_sacudida = i;
    }
    EXPECT_EQ(paso_sacudida, 60);
    EXPECT_NEAR(t->position.x, 81 + 320 * 70 / 60.0, 0.5);
    // Past the far edge (800 + 90) it is gone: 152 charging steps in all.
    cuadros(152 - 70 - 1);
    EXPECT_TRUE(t.get());
    cuadros(2);
    EXPECT_FALSE(t.get());
}

TEST_F(Duelo, ElToroSeDetieneEnElParonYSeVaSiCaeSuDueno) {
    JuanMachete* b = abrir_jefe<JuanQuieto>("juanmachete");
    ASSERT_TRUE(b);
    eng::Handle<Toro> t = toro_de_prueba(b, false);
    ASSERT_TRUE(t.get());
    EXPECT_FLOAT_EQ(t->position.x, 751);  // the right edge - 49
    EXPECT_EQ(t->dir, -1);
    cuadros(10);
    const double reloj = t->_t;
    nivel_->parar_golpe(0.12);
    cuadros(5);
    EXPECT_DOUBLE_EQ(t->_t, reloj) << "the warning's clock stands still in a hit-stop";
    b->recibir(10000, 1, "latigo");
    ASSERT_FALSE(b->vivo());
    // The level's final blow freezes the world first; the bull leaves on its next free step.
    const int hasta_irse = hasta([&] { return !t.get(); }, 120);
    EXPECT_GT(hasta_irse, 0);
    EXPECT_FALSE(nivel_->congelado());
}

TEST_F(Duelo, ElToroEchadoNoSeVaNiHiere) {
    G.debug.inmortal = false;
    abrir_jefe<JuanQuieto>("juanmachete");
    auto n = std::make_unique<Toro>();
    n->nivel = nivel_;
    n->echado = true;
    n->dir = -1;
    n->position = {112, SUELO};  // right on the hero
    eng::Handle<Toro> t = nivel_->capa_actores->add_child(std::move(n));
    const int hp = G.hp;
    cuadros(120);
    ASSERT_TRUE(t.get());
    EXPECT_EQ(t->_estado, "echado");
    EXPECT_EQ(G.hp, hp);
}

// ------------------------------------------------------------------ the gesture

TEST(MacheteDelGesto, LaHojaSaleDelCuadroQuietoYNadaMasCambia) {
    const eng::Image tira = eng::Image::load_png(std::string(EVA_TEST_DIR) + "/../assets/sprites/jefe_juanmachete.png");
    ASSERT_FALSE(tira.empty());
    const eng::Image cuadro = tira.sub_image({0, 0, 96, 73});
    const eng::Image limpio = JuanMachete::sin_hoja(cuadro);
    // The band along the drawn blade: columns 37 to 68, a centre line falling 0.28 px a column
    // from y 48, 3.6 px either side.
    int quitados = 0, acero = 0, fuera = 0;
    for (int y = 0; y < 73; ++y)
        for (int x = 0; x < 96; ++x) {
            const bool en_banda = x >= 37 && x <= 68 && std::abs(y - (48.03 + 0.28 * (x - 37))) <= 3.6;
            const eng::Color a = cuadro.get_pixel(x, y), d = limpio.get_pixel(x, y);
            if (!(a == d)) {
                ++quitados;
                if (!en_banda) ++fuera;
            }
            float h, s, v;
            d.to_hsv(h, s, v);
            if (en_banda && d.a > 0.5f && s < 0.3f && v > 0.26f) ++acero;
        }
    EXPECT_GT(quitados, 60) << "the blade is there to take out";
    EXPECT_EQ(fuera, 0);
    EXPECT_EQ(acero, 0) << "no steel is left in the hand";
}

TEST_F(Duelo, ConElGestoOfreceElMacheteYElToroSeEcha) {
    G.debug.gesto = true;
    JuanMachete* b = abrir_jefe<JuanMachete>("juanmachete");
    ASSERT_TRUE(b);
    ASSERT_FALSE(b->vivo());
    Toro* echado = nullptr;
    auto buscar = [&] {
        echado = nullptr;
        for (const auto& n : nivel_->capa_actores->children())
            if (auto* t = dynamic_cast<Toro*>(n.get())) echado = t;
        return echado && echado->scale.y < 0.7 + 1e-4;
    };
    ASSERT_GT(hasta(buscar, 900), 0) << "the bull lay down behind him";
    EXPECT_EQ(echado->_estado, "echado");
    EXPECT_NEAR(echado->scale.y, 0.7, 1e-4);
    EXPECT_NEAR(echado->modulate.a, 1.0, 1e-4);
    bool machete = false;
    for (const auto& n : b->children()) machete = machete || dynamic_cast<JuanMachete::Machete*>(n.get());
    EXPECT_TRUE(machete);
}

TEST(TirasDelDuelo, CumplenElContratoDeCuadros) {
    jefes_prueba::tira_cumple("jefe_juanmachete", 6, {{46, 27}, {51, 27}});
    jefes_prueba::tira_cumple("jefe_toro", 4, {});
}

}  // namespace
