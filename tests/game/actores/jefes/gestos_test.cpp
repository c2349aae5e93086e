// The final gestures on the bench, where the strips are missing (the placeholder boxes stand
// in): the props the fireball and the axeman leave, where, and how the bosses end up; and the
// close-up that keeps the fireball's, the dwarf's and the Sayona's gestures in view.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "actores/jefes/candileja.h"
#include "actores/jefes/enano.h"
#include "actores/jefes/hachador.h"
#include "actores/jefes/sayona.h"
#include "game/actores/jefes/escena_jefes.h"
#include "ui/ui.h"

namespace {

using namespace jefes_prueba;
using namespace jefes_prueba::arena_banco;

template <class T>
T* hijo_de(eng::Node* padre) {
    for (const auto& n : padre->children())
        if (auto* t = dynamic_cast<T*>(n.get()); t && !n->is_queued_for_deletion()) return t;
    return nullptr;
}

class Gestos : public BancoJefes {
protected:
    // Kills the boss and runs the defeat to its end (the level's victory follows).
    void matar(Jefe* b) {
        ASSERT_TRUE(b->recibir(9999, 1, "machete"));
        EXPECT_GT(hasta([&] { return nivel_->estado == "victoria"; }, 60), 0);
        cuadros(60 * 8);
    }

    // What the player sees of the world: the camera's view less the letterbox bars.
    eng::Rect2 vista() const {
        const eng::Rect2 v = nivel_->camara_rect();
        const float barra = static_cast<float>(30 / nivel_->zoom());
        return {v.pos.x, v.pos.y + barra, v.size.x, v.size.y - 2 * barra};
    }
    static bool dentro(const eng::Rect2& fuera, eng::Vec2 p) {
        return p.x >= fuera.left() - 0.5f && p.x <= fuera.right() + 0.5f && p.y >= fuera.top() - 0.5f &&
               p.y <= fuera.bottom() + 0.5f;
    }
    static bool dentro(const eng::Rect2& fuera, const eng::Rect2& r) {
        return dentro(fuera, r.pos) && dentro(fuera, r.end());
    }

    // Kills the boss and follows its defeat to the day's end. From the close-up on, the boss's
    // frame may leave the view only for a moment while it grows (a prop appearing), and is seen
    // at zoom 2 whenever it fits; when the gesture ends, the points `puntos` gives (the props'
    // corners, found without the frame) are all in view.
    template <class B>
    void seguir_cierre(EnBanco<B>* b, const std::function<std::vector<eng::Vec2>()>& puntos) {
        ASSERT_TRUE(b->recibir(9999, 1, "machete"));
        ASSERT_GT(hasta([&] { return nivel_->siguiendo_cierre(); }, 120), 0);
        int fuera = 0, peor = 0, cuadro = 0, cabe = 0;
        bool visto_fin = false;
        while (nivel_->estado == "victoria" && cuadro < 60 * 12) {
            const bool en_gesto = b->_en_gesto;
            cuadros(1);
            ++cuadro;
            if (nivel_->estado != "victoria") break;  // the day ended: the close-up is over
            const eng::Rect2 marco = b->encuadre(), v = vista();
            if (cuadro > 50) {  // the camera has closed in
                fuera = dentro(v, marco) ? 0 : fuera + 1;
                peor = std::max(peor, fuera);
                // Back to the close-up's zoom soon after the frame fits it again.
                cabe = Nivel::zoom_para(marco) == 2.0 ? cabe + 1 : 0;
                if (cabe > 20) {
                    EXPECT_DOUBLE_EQ(nivel_->zoom(), 2.0) << "frame " << cuadro;
                }
            }
            if (en_gesto && !b->_en_gesto) {
                visto_fin = true;
                for (eng::Vec2 p : puntos())
                    EXPECT_TRUE(dentro(v, p)) << "(" << p.x << ", " << p.y << ") out of the view at the gesture's end ["
                                              << v.left() << ", " << v.top() << " - " << v.right() << ", " << v.bottom()
                                              << "] zoom " << nivel_->zoom();
            }
        }
        EXPECT_TRUE(visto_fin);
        EXPECT_LE(peor, 24) << "the gesture's frame was out of view for " << peor << " frames";
    }
};


TEST_F(Gestos, LaBolaSeVuelveLaMechaDeUnCandil) {
    auto* c = abrir_jefe<Candileja>(2, "candileja", 200);
    ASSERT_TRUE(c);
    matar(c);
    eng::Node* capa = nivel_->capa_actores;
    auto* candil = hijo_de<Candil>(capa);
    ASSERT_TRUE(candil);
    // On the floor under the boss mark (inside the gesture's margins), twice its size, lit.
    EXPECT_EQ(candil->position, eng::Vec2(MARCA_X, SUELO));
    EXPECT_EQ(candil->scale, eng::Vec2(2, 2));
    EXPECT_FLOAT_EQ(candil->modulate.a, 1);
    // The ball stands on the wick, (5, -9) from the lamp at twice the size, its sprite hidden.
    EXPECT_EQ(c->position, eng::Vec2(MARCA_X + 10, SUELO - 18));
    EXPECT_FALSE(c->spr->visible);
    auto* letrero = hijo_de<Letrero>(capa);
    ASSERT_TRUE(letrero);
    EXPECT_EQ(letrero->texto, "Luz para el que camina");
    EXPECT_EQ(letrero->position, eng::Vec2(MARCA_X + 10, SUELO - 48));
    EXPECT_EQ(letrero->z_index, candil->z_index + 1);
    EXPECT_DOUBLE_EQ(letrero->reloj, Letrero::FUNDIDO);
}

TEST_F(Gestos, ElHachadorClavaElHachaYSePersigna) {
    auto* h = abrir_jefe<Hachador>(3, "hachador", 300);
    ASSERT_TRUE(h);
    matar(h);
    ASSERT_EQ(h->dir, -1);  // facing the hero on his left; no step aside was needed
    eng::Node* capa = nivel_->capa_actores;
    // Without art the frame is the box of his size: the blade 0.31 of 56 px ahead of him.
    auto* hacha = hijo_de<HachaClavada>(capa);
    ASSERT_TRUE(hacha);
    EXPECT_NEAR(hacha->position.x, MARCA_X - 0.31f * 56, 1e-3);
    EXPECT_FLOAT_EQ(hacha->position.y, SUELO);
    EXPECT_FLOAT_EQ(hacha->scale.x, -1);
    // No cut of the missing art: his sprite stays, on frame 0.
    EXPECT_TRUE(h->spr->visible);
    EXPECT_EQ(h->_cuadro, 0);
    EXPECT_FALSE(hijo_de<PiezaJefe>(h));
    auto* cruz = hijo_de<Cruz>(capa);
    ASSERT_TRUE(cruz);
    EXPECT_NEAR(cruz->position.x, MARCA_X - 0.05f * 56, 1e-3);
    EXPECT_NEAR(cruz->frente.y, -0.7f * 92, 1e-3);
    EXPECT_NEAR(cruz->pecho.y, -0.48f * 92, 1e-3);
    EXPECT_NEAR(cruz->hombro, 0.09 * 56, 1e-6);
    EXPECT_DOUBLE_EQ(cruz->k, 1);
    EXPECT_NEAR(cruz->modulate.a, 0, 1e-4);
    EXPECT_NEAR(h->modulate.r, 0.85f, 1e-4);
    EXPECT_NEAR(h->modulate.b, 0.95f, 1e-4);
    EXPECT_NEAR(h->modulate.a, 0.8f, 1e-4);
}

// The fireball dies high in the air and becomes a lamp on the floor, under its sign.
TEST_F(Gestos, ElPrimerPlanoSigueALaBolaHastaElCandilYSuLetrero) {
    auto* c = abrir_jefe<Candileja>(2, "candileja", 200);
    ASSERT_TRUE(c);
    c->position.y = SUELO - 150;
    seguir_cierre(c, [&] {
        std::vector<eng::Vec2> p;
        eng::Node* capa = nivel_->capa_actores;
        if (auto* cd = hijo_de<Candil>(capa)) {
            p.push_back(cd->position + eng::Vec2{-14, -16});
            p.push_back(cd->position + eng::Vec2{14, 0});
        }
        if (auto* l = hijo_de<Letrero>(capa)) {
            const float w = static_cast<float>(Ui::ancho(l->texto, l->tam()));
            p.push_back(l->position + eng::Vec2{-w / 2, -22});
            p.push_back(l->position + eng::Vec2{w / 2, -22 + float(l->tam())});
        }
        EXPECT_EQ(p.size(), 4u);
        return p;
    });
}

// The dwarf grows and hangs his bell tower 150 px above the floor.
TEST_F(Gestos, ElPrimerPlanoAbarcaElCampanarioDelEnano) {
    auto* e = abrir_jefe<Enano>(2, "enano", 200);
    ASSERT_TRUE(e);
    seguir_cierre(e, [&] {
        std::vector<eng::Vec2> p;
        auto* t = hijo_de<Enano::Campanario>(nivel_->capa_actores);
        EXPECT_TRUE(t);
        if (t) {
            const float s = static_cast<float>(Enano::Campanario::SEPARA);
            p.push_back(t->position + eng::Vec2{-s - 10, 0});
            p.push_back(t->position + eng::Vec2{s + 10, 22});
        }
        p.push_back(e->position);
        return p;
    });
}

// The Sayona, killed with the hero on top of her, steps 80 px aside and lies down with her
// grave cross 112 px behind her.
TEST_F(Gestos, ElPrimerPlanoAbarcaLaCruzDeLaSayona) {
    auto* s = abrir_jefe<Sayona>(2, "sayona", MARCA_X);
    ASSERT_TRUE(s);
    seguir_cierre(s, [&] {
        std::vector<eng::Vec2> p;
        for (const auto& h : s->children())
            if (auto* t = dynamic_cast<Sayona::Tumba*>(h.get()); t && !t->frente) {
                const float x = s->position.x - static_cast<float>(t->dir * (t->largo + 4));
                p.push_back({x - 9, s->position.y - 34});
                p.push_back({x + 9, s->position.y});
            }
        EXPECT_EQ(p.size(), 2u);
        p.push_back(s->position);
        return p;
    });
}

TEST(CruzDibujo, LaManoTrazaElPaloYLuegoElTravesano) {
    Cruz c;
    c.frente = {0, -70};
    c.pecho = {0, -50};
    c.hombro = 10;
    struct Caso {
        double k;
        eng::Vec2 mano;
    } casos[] = {{0, {0, -70}}, {0.25, {0, -60}}, {0.5, {0, -50}}, {0.75, {0, -60}}, {1, {10, -60}}};
    // At 0.75 the crossbar is half drawn, from the left shoulder: the hand is at its middle.
    for (const Caso& k : casos) {
        c.k = k.k;
        EXPECT_EQ(c.mano(), k.mano) << k.k;
    }
}

TEST(SombraTronco, CreceYSeOscureceHastaQueCaeElTronco) {
    Sombra s(0.8);
    EXPECT_DOUBLE_EQ(s.medio_ancho(), 8);
    s.edad = 0.4;
    EXPECT_DOUBLE_EQ(s.medio_ancho(), 15);
    s.edad = 2.0;
    EXPECT_DOUBLE_EQ(s.medio_ancho(), 22);
}

}  // namespace
