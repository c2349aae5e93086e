// The enemy base on a real level: the refusal table of recibir and what a landed hit does,
// waking and sleeping, loot and song points at death, the fall out of the room, the whip's
// stun and push, contact damage and the creation contract.
#include <gtest/gtest.h>

#include <cmath>

#include "game/actores/enemigos/ayuda_enemigos.h"

namespace {

using eng::Json;
using enemigos_prueba::EscenaEnemigos;
using enemigos_prueba::Muneco;
using enemigos_prueba::SUELO;

class Base : public EscenaEnemigos {};

TEST_F(Base, RecibirRechazaSinCambiarNada) {
    struct Caso {
        const char* que;
        Json extra;
        const char* origen;
    };
    const Caso casos[] = {
        {"entrando", {{"entrada", 0.5}}, "machete"},
        {"invulnerable", {{"invulnerable", true}}, "machete"},
        {"inmune al látigo", {{"inmune_a", {"copla", "latigo"}}}, "latigo"},
    };
    abrir_sala();
    for (const Caso& c : casos) {
        Muneco* m = muneco({700, SUELO}, false, c.extra);
        ASSERT_TRUE(m) << c.que;
        m->activo = false;
        EXPECT_FALSE(m->recibir(2, 1, c.origen)) << c.que;
        EXPECT_EQ(m->hp, 2) << c.que;
        EXPECT_EQ(m->destello_restante(), 0) << c.que;
        EXPECT_EQ(m->aturdido, 0) << c.que;
        EXPECT_EQ(m->velocity.x, 0) << c.que;
        EXPECT_FALSE(m->activo) << c.que << ": a refused hit does not wake it";
    }
    // Immune to one origin only: another lands.
    Muneco* m = muneco({700, SUELO}, false, {{"inmune_a", {"latigo"}}});
    EXPECT_TRUE(m->recibir(1, 1, "machete"));
    // A dead one refuses everything.
    EXPECT_TRUE(m->recibir(5, 1, "machete"));
    EXPECT_FALSE(m->vivo());
    EXPECT_FALSE(m->recibir(1, 1, "machete"));
}

TEST_F(Base, GolpeAturdeYEmpujaSegunPesoFuerzaYSuelo) {
    struct Caso {
        const char* que;
        bool vuela;
        bool en_el_aire;
        double peso;
        int dmg, dir;
        double aturdido;
        float vx, vy;  // vy: NAN when the vertical speed must be left as it was
    };
    const Caso casos[] = {
        {"suelo, normal", false, false, 1, 1, 1, 0.2, 170, -90},
        {"suelo, fuerte", false, false, 1, 4, -1, 0.32, -255, -140},
        {"aire, normal: vy intacta", false, true, 1, 1, 1, 0.2, 170, NAN},
        {"aire, fuerte", false, true, 1, 4, 1, 0.32, 255, -140},
        {"dirección 0: sin empuje lateral", false, false, 1, 1, 0, 0.2, 0, -90},
        {"peso 0.4: aturde 0.4 de lo normal", false, false, 0.4, 1, 1, 0.08, 68, -36},
        {"peso 2: el aturdido no pasa de uno", false, false, 2, 1, 1, 0.2, 340, -180},
        {"peso 0: ni aturde ni empuja", false, false, 0, 4, 1, 0, 0, 0},
        {"volador", true, false, 1, 1, -1, 0.2, -170, -50},
    };
    abrir_sala();
    for (const Caso& c : casos) {
        Muneco* m = muneco(c.vuela ? eng::Vec2{600, 200} : eng::Vec2{600, SUELO}, c.vuela, {{"hp", 20}});
        m->peso = c.peso;
        cuadros(2);
        if (c.en_el_aire) {
            m->position.y -= 100;
            m->velocity.y = 33;
            cuadros(1);
            ASSERT_FALSE(m->en_suelo()) << c.que;
        }
        const float vy_antes = m->velocity.y;
        ASSERT_TRUE(m->recibir(c.dmg, c.dir, "machete")) << c.que;
        EXPECT_NEAR(m->aturdido, c.aturdido, 1e-9) << c.que;
        EXPECT_NEAR(m->velocity.x, c.vx, 1e-3) << c.que;
        if (std::isnan(c.vy)) {
            EXPECT_EQ(m->velocity.y, vy_antes) << c.que;
        } else {
            EXPECT_NEAR(m->velocity.y, c.vy, 1e-3) << c.que;
        }
        EXPECT_EQ(m->destello_restante(), Enemigo::DESTELLO_GOLPE) << c.que;
        m->queue_free();
        cuadros(1);
    }
}

TEST_F(Base, DespiertaYDuermeConHolgura) {
    abrir_sala();
    // A flyer keeps its height; the hero's centre is 24 px above his feet (y 296).
    struct Caso {
        const char* que;
        bool activo;
        float dx, dy;
        bool despues;
    };
    const Caso casos[] = {
        {"despierto a 600 px sigue despierto", true, 600, 0, true},
        {"despierto a 689 px sigue despierto", true, 689, 0, true},
        {"despierto a 691 px se duerme", true, 691, 0, false},
        {"despierto a 541 px de alto se duerme", true, 0, 541, false},
        {"dormido a 400 y 330 de alto sigue dormido", false, 400, 330, false},
        {"dormido a 400 y 300 de alto despierta", false, 400, 300, true},
        {"dormido a 421 px sigue dormido", false, 421, 0, false},
    };
    const eng::Vec2 c = heroe()->centro();
    for (const Caso& k : casos) {
        Muneco* m = muneco(c + eng::Vec2{k.dx, -k.dy}, true);
        m->activo = k.activo;
        cuadros(1);
        EXPECT_EQ(m->activo, k.despues) << k.que;
        // Asleep its clock stands still and no behaviour runs.
        if (!m->activo) {
            EXPECT_EQ(m->ias, 0) << k.que;
        }
        m->queue_free();
        cuadros(1);
    }
}

TEST_F(Base, MuerteSueltaBotinYSumaCopla) {
    G.superadas = 5;  // the song meter fills with "copla" held (and "silbido", doubling it, not)
    abrir_sala();
    G.copla = 0;
    Muneco* m = muneco({600, SUELO}, false, {{"botin", "fe"}});
    cuadros(1);
    const eng::Vec2 c = m->centro();
    EXPECT_TRUE(m->recibir(2, 1, "machete"));
    EXPECT_FALSE(m->vivo());
    EXPECT_FALSE(m->is_in_group("enemigo"));
    ASSERT_EQ(pedidos_.size(), 1u);
    EXPECT_EQ(pedidos_[0].tipo, "recogible");
    EXPECT_EQ(pedidos_[0].datos["que"], "fe");
    EXPECT_EQ(pedidos_[0].pos, c + eng::Vec2(0.25f, 0));
    EXPECT_EQ(G.copla, 8);
    m->morir();
    EXPECT_EQ(G.copla, 8) << "a second death does nothing";
    // Removed 0.12 s later, after squashing and fading.
    const eng::Handle<Enemigo> h(m);
    EXPECT_GE(hasta([&] { return !h.get_even_if_queued(); }), 7);

    Muneco* nada = muneco({600, SUELO}, false, {{"botin", "nada"}});
    cuadros(1);
    nada->morir();
    EXPECT_EQ(pedidos_.size(), 1u) << "\"nada\" never asks the level";
    EXPECT_EQ(G.copla, 16);
}

TEST_F(Base, CaerBajoLaSalaLoQuitaSinBotinNiCopla) {
    G.superadas = 5;
    abrir_sala(1);
    G.copla = 0;
    Muneco* m = muneco({11 * 32 + 16, 40}, false, {{"botin", "fe"}});
    const eng::Handle<Enemigo> h(m);
    ASSERT_EQ(m->y_limite(), 128 + 96);
    const int n = hasta([&] { return !h.get_even_if_queued(); }, 240);
    EXPECT_GT(n, 0);
    EXPECT_TRUE(pedidos_.empty());
    EXPECT_EQ(G.copla, 0);
}

TEST_F(Base, LatigoAturdeYEmpujaPorLaVelocidadEscribible) {
    abrir_sala();
    Muneco* m = muneco({600, SUELO});
    m->activo = true;
    cuadros(2);
    const int ias = m->ias;
    const double t = m->t;
    // What the whip writes: at least 0.25 s of stun, and 90 x weight along its direction.
    EnemigoNivel* e = m;
    e->aturdido = std::max(e->aturdido, 0.25);
    e->velocity.x = static_cast<float>(1 * 90 * e->peso);
    cuadros(1);
    EXPECT_EQ(m->ias, ias) << "no behaviour while stunned";
    EXPECT_EQ(m->t, t) << "the state clock stands still";
    EXPECT_NEAR(m->velocity.x, 90 - 520.0 / 60, 1e-3) << "on the floor it brakes at 520 px/s²";
    EXPECT_GT(m->position.x, 600) << "and slides with the push";
    // The stun runs out after 15 steps (one of slack), then the behaviour comes back.
    const int n = hasta([&] { return m->ias > ias; }, 30);
    EXPECT_NEAR(n, 15, 1);
}

TEST_F(Base, ContactoHiereAlHeroe) {
    G.debug.inmortal = false;
    abrir_sala();
    G.hp = 10;
    Muneco* m = muneco(heroe()->position + eng::Vec2{6, 0}, false, {{"dano", 3}});
    m->activo = true;
    cuadros(2);
    EXPECT_EQ(G.hp, 7);
    // Asleep it does no harm.
    Muneco* dormido = muneco(heroe()->position, false, {{"dano", 3}});
    dormido->rango_activo = 0;
    dormido->activo = false;
    m->contacto = false;
    heroe()->_invul = 0;
    cuadros(2);
    EXPECT_EQ(G.hp, 7);
}

TEST_F(Base, CreacionDejaQueConfigPise) {
    abrir_sala();
    // `hp` given at creation is overwritten by the type's own values; `botin` is not.
    Enemigo* e = crear("esqueleto", {600, SUELO}, {{"hp", 99}, {"botin", "nada"}, {"rango_activo", 50}});
    ASSERT_TRUE(e);
    EXPECT_EQ(e->hp, 4);
    EXPECT_EQ(e->botin, "nada");
    EXPECT_EQ(e->rango_activo, 50);
    EXPECT_EQ(e->tipo(), "esqueleto");
    EXPECT_EQ(e->materia(), "hueso");
    EXPECT_TRUE(e->is_in_group("enemigo"));
    // A type without a component, or a name that is not plain, becomes a skeleton.
    for (const char* t : {"nadie", "../jugador"}) {
        Enemigo* f = crear(t, {600, SUELO});
        ASSERT_TRUE(f) << t;
        EXPECT_EQ(f->tipo(), "esqueleto") << t;
    }
    // A type handed in by name follows the same rule: a plain name is taken, anything else is
    // refused and the enemy keeps its own.
    struct CasoTipo {
        Json tipo;
        const char* queda;
    };
    const CasoTipo tipos[] = {{"esqueleto", "esqueleto"}, {"../../jugador", "muneco"}, {"/tmp/x", "muneco"},
                              {"Esqueleto", "muneco"},   {"en_perro", "en_perro"},   {"", "muneco"},
                              {7, "muneco"}};
    for (const CasoTipo& k : tipos) {
        Muneco* m = muneco({600, SUELO}, false, {{"tipo", k.tipo}});
        ASSERT_TRUE(m) << k.tipo;
        EXPECT_EQ(m->tipo(), k.queda) << k.tipo;
    }
    Enemigo* c = crear("cadaver", {600, SUELO});
    EXPECT_EQ(c->color_sangre(), Enemigo::SANGRE_CADAVER);
    EXPECT_EQ(crear("luzmala", {600, 200})->materia(), "fuego");
    EXPECT_EQ(crear("anima", {600, 200})->materia(), "anima");
    EXPECT_EQ(crear("perro", {600, SUELO})->materia(), "carne");
}

TEST_F(Base, EntradaLevantaAlQueAnda) {
    abrir_sala();
    Muneco* m = muneco({600, SUELO}, false, {{"entrada", 0.5}});
    cuadros(1);
    EXPECT_TRUE(m->activo) << "an entering enemy is awake";
    // Half way the sprite is still half under the ground.
    cuadros(14);
    EXPECT_NEAR(m->spr->position.y, 22, 1);
    EXPECT_EQ(m->spr->oculto_abajo(), m->spr->position.y) << "what is still in the ground is not drawn";
    EXPECT_FALSE(m->recibir(1, 1, "machete"));
    EXPECT_EQ(m->ias, 0);
    EXPECT_GT(hasta([&] { return m->ias > 0; }, 30), 0);
    EXPECT_EQ(m->spr->position.y, 0);
    EXPECT_EQ(m->spr->oculto_abajo(), 0) << "out of the ground it is drawn whole";
    EXPECT_TRUE(m->recibir(1, 1, "machete"));
}

TEST_F(Base, AvisoParpadeaYDestelloBlanco) {
    abrir_sala();
    Muneco* m = muneco({600, SUELO});
    m->activo = true;
    m->avisando = true;
    std::vector<float> fuerzas;
    for (int i = 0; i < 17; ++i) {
        cuadros(1);
        fuerzas.push_back(m->spr->material.destello);
    }
    // Lit for 0.07 s of every 0.14 s: about 4 steps on, 4 off.
    int encendidos = 0;
    for (float f : fuerzas) encendidos += f > 0;
    EXPECT_NEAR(encendidos, 8, 1);
    EXPECT_EQ(m->spr->material.tinte, eng::Color(1.0f, 0.82f, 0.35f));
    m->recibir(1, 1, "machete");
    cuadros(1);
    EXPECT_EQ(m->spr->material.destello, 1.0f);
    EXPECT_EQ(m->spr->material.tinte, eng::WHITE);
}

}  // namespace
