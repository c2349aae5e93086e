// The world objects on the fixture rooms: the factory, what the marks make, pick-up lifetimes,
// blinking, the pickup delay and the mercy meal, relics and their keys, the candle's loot, the
// chapel's healing and checkpoint, and the moving platforms. The fixture has no item strip, so
// the fallbacks draw (14 x 14 pick-ups, a 30 px candlestick).
//
// Room 1 "marcas" (floor top y 224): candle col 6, chapel col 10, hallaca col 14, arepa col 17,
// scapular col 21, faith bag col 23, a ring at col 22 row 3, a horizontal platform at col 19
// row 5. Room 2 "pozo": a vertical platform at col 10 row 6, a pit in cols 6-10.
#include <gtest/gtest.h>

#include <cmath>

#include "game/actores/objetos/escena_objetos.h"
#include "engine/util/log.h"

namespace {

using eng::Json;
using obj_prueba::SUELO;

// A level that counts the loot asked of it.
class NivelContado : public Nivel {
public:
    int sueltos = 0;
    void soltar(eng::Vec2 pos, const std::string& que) override {
        ++sueltos;
        Nivel::soltar(pos, que);
    }
};

class ObjetosEscena : public obj_prueba::Escena {
protected:
    void SetUp() override {
        obj_prueba::Escena::SetUp();
        Objeto::olvidar_marcos();
        componentes::registrar(comp::HUD, [this] {
            auto h = std::make_unique<nivel_prueba::FalsoHud>();
            hud_ = h.get();
            return h;
        });
    }
    void TearDown() override {
        obj_prueba::Escena::TearDown();
        Objeto::olvidar_marcos();
    }
    void abrir_sala(int sala) {
        G.debug.sala = sala;
        auto n = std::make_unique<NivelContado>();
        n->set_meta("datos", Json::object());
        contado_ = arbol_->root()->add_child(std::move(n));
        nivel_ = contado_;
        cuadros(1);
    }
    Recogible* soltado(eng::Vec2 p, Json datos) {
        return dynamic_cast<Recogible*>(nivel_->crear_objeto("recogible", p, datos));
    }
    template <class T>
    T* primero(const std::string& grupo) {
        std::vector<T*> v = en_grupo<T>(grupo);
        return v.empty() ? nullptr : v.front();
    }
    template <class T>
    std::vector<T*> en_objetos() {
        std::vector<T*> r;
        for (int i = 0; i < nivel_->capa_objetos->child_count(); ++i)
            if (auto* t = dynamic_cast<T*>(nivel_->capa_objetos->child(i)); t && !t->is_queued_for_deletion())
                r.push_back(t);
        return r;
    }
    NivelContado* contado_ = nullptr;
    nivel_prueba::FalsoHud* hud_ = nullptr;
};

// ---- the factory ----

TEST_F(ObjetosEscena, LaFabricaColocaCadaTipoYAvisaDeLosDesconocidos) {
    Objetos f;
    struct Caso {
        const char* tipo;
        eng::Vec2 pos;
    };
    const eng::Vec2 p{80, 224};
    for (const Caso& k : {Caso{"vela", p}, Caso{"recogible", p}, Caso{"capilla", p}, Caso{"argolla", {80, 208}},
                          Caso{"plataforma_h", {80, 198}}, Caso{"plataforma_v", {80, 198}}}) {
        std::unique_ptr<eng::Node> n = f.crear(k.tipo, nullptr, p, Json::object());
        auto* n2 = dynamic_cast<eng::Node2D*>(n.get());
        ASSERT_TRUE(n2) << k.tipo;
        EXPECT_EQ(n2->position, k.pos) << k.tipo;
    }
    EXPECT_TRUE(dynamic_cast<Plataforma*>(f.crear("plataforma_v", nullptr, p, {}).get())->vertical);
    EXPECT_FALSE(dynamic_cast<Plataforma*>(f.crear("plataforma_h", nullptr, p, {}).get())->vertical);

    testing::internal::CaptureStderr();
    std::unique_ptr<eng::Node> raro = f.crear("tonel", nullptr, p, Json::object());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("objetos.crear: tipo desconocido 'tonel'"), std::string::npos) << err;
    auto* inerte = dynamic_cast<eng::Node2D*>(raro.get());
    ASSERT_TRUE(inerte);
    EXPECT_EQ(inerte->position, p);
    EXPECT_EQ(inerte->child_count(), 0);
}

TEST_F(ObjetosEscena, LasMarcasDeLaSalaHacenSusObjetos) {
    abrir_sala(1);
    std::vector<Vela*> velas = en_grupo<Vela>("rompible");
    ASSERT_EQ(velas.size(), 1u);
    EXPECT_EQ(velas[0]->position, eng::Vec2(208, 224));
    EXPECT_DOUBLE_EQ(velas[0]->_alto, Vela::ALTO_SIN_TIRA);
    EXPECT_EQ(velas[0]->caja(), eng::Rect2(199, 185, 18, 39));
    std::vector<Recogible*> rs = en_grupo<Recogible>("recogible");
    ASSERT_EQ(rs.size(), 4u);
    for (Recogible* r : rs) {
        EXPECT_DOUBLE_EQ(r->vida, 0) << r->que;  // placed on marks: never expire
        // Without the item strip 14 x 14; the faith bag is its own 17 x 16 picture.
        EXPECT_EQ(r->tam, r->que == "bolsa_fe" ? eng::Vec2(17, 16) : eng::Vec2(14, 14)) << r->que;
    }
    std::vector<Argolla*> as = en_grupo<Argolla>("argolla");
    ASSERT_EQ(as.size(), 1u);
    EXPECT_EQ(as[0]->centro(), eng::Vec2(720, 112));
    ASSERT_EQ(en_objetos<Capilla>().size(), 1u);
    std::vector<Plataforma*> ps = en_objetos<Plataforma>();
    ASSERT_EQ(ps.size(), 1u);
    EXPECT_EQ(ps[0]->_base, eng::Vec2(624, 198 - 32));
}

// ---- pick-ups ----

TEST_F(ObjetosEscena, VidaDeLosRecogiblesSegunDondeYComoLlegan) {
    abrir_sala(0);
    struct Caso {
        const char* nombre;
        eng::Vec2 pos;
        Json datos;
        double vida;
        double vy;
    };
    const Caso casos[] = {
        {"en una marca", {400, 224}, {{"que", "fe"}}, 0, 0},
        {"un cuarto de píxel al lado", {400.25f, 224}, {{"que", "fe"}}, 10, -150},
        {"a media altura", {400, 206}, {{"que", "fe"}}, 10, -150},
        {"con clave", {400.25f, 224}, {{"que", "escapulario"}, {"secreto", "j00_S_1_1_0"}}, 0, 0},
        {"dura dada", {400, 224}, {{"que", "fe"}, {"dura", 4.0}}, 4, -150},
        {"dura cero", {400.25f, 224}, {{"que", "arepa"}, {"dura", 0.0}}, 0, 0},
    };
    for (const Caso& k : casos) {
        Recogible* r = soltado(k.pos, k.datos);
        ASSERT_TRUE(r) << k.nombre;
        EXPECT_DOUBLE_EQ(r->vida, k.vida) << k.nombre;
        EXPECT_DOUBLE_EQ(r->vy, k.vy) << k.nombre;
        EXPECT_DOUBLE_EQ(r->demora, k.vida > 0 ? 0.2 : 0.0) << k.nombre;
        r->queue_free();
    }
    cuadros(1);
}

TEST_F(ObjetosEscena, UnSoltadoParpadeaSusUltimosTresSegundosYSeVa) {
    abrir_sala(0);
    apartar_heroe();
    eng::Handle<Recogible> r(soltado({400.25f, 224}, {{"que", "fe"}}));
    auto cambios = [&](int frames) {
        int k = 0;
        bool antes = r->visible;
        for (int i = 0; i < frames; ++i) {
            cuadros(1);
            if (!r) break;
            if (r->visible != antes) ++k;
            antes = r->visible;
        }
        return k;
    };
    EXPECT_EQ(cambios(420), 0);  // 7 s steady
    EXPECT_EQ(cambios(120), 20);  // 5 blinks a second: a change every 0.1 s
    EXPECT_GE(cambios(55), 18);   // the last second twice as fast
    cuadros(6);
    EXPECT_FALSE(r);
}

TEST_F(ObjetosEscena, SoltadoNoSeTomaEnSusPrimerasDosDecimas) {
    abrir_sala(0);
    poner({300, SUELO});
    cuadros(1);
    G.fe = 0;
    eng::Handle<Recogible> r(soltado({300.25f, 224}, {{"que", "fe"}}));
    cuadros(11);
    EXPECT_TRUE(r);
    EXPECT_EQ(G.fe, 0);
    cuadros(2);
    EXPECT_FALSE(r);
    EXPECT_EQ(G.fe, 1);
    EXPECT_EQ(oido("pickup"), 1);
}

TEST_F(ObjetosEscena, LaArepaDeMercedEsperaAQueFalteVida) {
    abrir_sala(0);
    poner({300, SUELO});
    cuadros(1);
    G.hp = G.hp_max();
    eng::Handle<Recogible> r(soltado({300.25f, 224}, {{"que", "arepa"}, {"dura", 0.0}, {"merced", true}}));
    cuadros(900);  // 15 s: never expires, never taken at full health, never popped
    ASSERT_TRUE(r);
    EXPECT_FLOAT_EQ(r->position.y, 224);
    G.hp = 8;
    cuadros(1);
    EXPECT_FALSE(r);
    EXPECT_EQ(G.hp, 14);
    EXPECT_EQ(fx_->cuantos("texto:+6"), 1);
}

TEST_F(ObjetosEscena, UnSoltadoSobreElPozoCaeHastaMilSeiscientosYSeVa) {
    abrir_sala(2);
    apartar_heroe();
    eng::Handle<Recogible> r(soltado({256.25f, 100}, {{"que", "fe"}, {"dura", 0.0}}));
    // Not popped (dura 0), so it falls at once, at most 420 px/s: 1600 px take over 3.8 s.
    float y = 0;
    const int k = hasta([&] {
        if (Recogible* q = r.get()) y = q->position.y;
        return !r;
    }, 600);
    EXPECT_GT(k, 228);
    EXPECT_GT(y, 1600);
    EXPECT_LT(y, 1710);
}

// ---- relics ----

TEST_F(ObjetosEscena, ElEscapularioSubeLaVidaMaximaYQuedaAnotado) {
    abrir_sala(1);
    G.hp = 10;
    ASSERT_EQ(G.hp_max(), 16);
    poner({688, SUELO});
    cuadros(2);
    const std::string clave = "j00_S_21_6_1";
    EXPECT_TRUE(G.secretos.contains(clave)) << G.secretos.dump();
    EXPECT_EQ(G.hp_max(), 18);
    EXPECT_EQ(G.hp, 18);
    ASSERT_FALSE(hud_->avisos.empty());
    EXPECT_EQ(hud_->avisos.back(), "Escapulario: +2 de vida máxima");
    // The room built again does not bring it back, nor does the factory asked directly.
    nivel_->montar_sala(1);
    cuadros(1);
    for (Recogible* r : en_grupo<Recogible>("recogible")) EXPECT_NE(r->que, "escapulario");
    Recogible* otra = soltado({688, 224}, {{"que", "escapulario"}, {"secreto", clave}});
    ASSERT_TRUE(otra);
    EXPECT_TRUE(otra->_recogido);
    EXPECT_TRUE(otra->is_queued_for_deletion());
}

TEST_F(ObjetosEscena, LaBolsaDeFeSubeLaFeMaxima) {
    abrir_sala(1);
    G.fe = G.fe_max();
    ASSERT_EQ(G.fe, 20);
    poner({752, SUELO});
    cuadros(2);
    EXPECT_TRUE(G.secretos.contains("j00_F_23_6_1")) << G.secretos.dump();
    EXPECT_EQ(G.fe_max(), 25);
    EXPECT_EQ(G.fe, 25);
    EXPECT_EQ(hud_->avisos.back(), "Bolsa de fe: +5 de fe máxima");
}

// ---- the candle ----

TEST_F(ObjetosEscena, LaVelaSeRompeUnaVezEnBotin) {
    abrir_sala(1);
    Vela* v = primero<Vela>("rompible");
    ASSERT_TRUE(v);
    eng::Handle<Vela> h(v);
    // Two strokes in the same frame: the loot is asked once.
    ListaGolpes a, b;
    EXPECT_EQ(nivel_->golpear(v->caja(), 2, 1, a), 1);
    EXPECT_EQ(nivel_->golpear(v->caja(), 2, 1, b), 0);
    v->romper(1);
    EXPECT_EQ(contado_->sueltos, 1);
    EXPECT_EQ(oido("candle"), 1);
    EXPECT_EQ(fx_->cuantos("humo"), 1);
    EXPECT_TRUE(en_grupo<Vela>("rompible").empty());
    cuadros(1);
    EXPECT_FALSE(h);
}

// ---- the chapel ----

TEST_F(ObjetosEscena, LaCapillaCuraYMarcaElPuntoDeControlUnaVez) {
    abrir_sala(1);
    Capilla* c = en_objetos<Capilla>().front();
    G.hp = 5;
    poner({336, SUELO});
    cuadros(1);
    EXPECT_TRUE(c->tocada);
    EXPECT_EQ(G.hp, G.hp_max());
    EXPECT_GE(oido("bell"), 1);
    EXPECT_EQ(oido("heal"), 1);
    EXPECT_EQ(hud_->avisos.back(), Capilla::AVISO);
    const Json& pc = G.get_meta("nivel_punto_control");
    EXPECT_EQ(pc["sala"], 1);
    EXPECT_EQ(pc["pos"], Json::array({336, 224}));
    // Leaving and coming back heals no more.
    poner({100, SUELO});
    cuadros(2);
    G.hp = 5;
    poner({336, SUELO});
    cuadros(2);
    EXPECT_EQ(G.hp, 5);
    EXPECT_EQ(oido("heal"), 1);
}

TEST_F(ObjetosEscena, UnaCapillaEncendidaOTocadaPorUnMuertoNoCura) {
    abrir_sala(1);
    auto* lit = dynamic_cast<Capilla*>(nivel_->crear_objeto("capilla", {500, 224}, {{"encendida", true}}));
    ASSERT_TRUE(lit);
    EXPECT_TRUE(lit->tocada);
    Capilla* c = en_objetos<Capilla>().front();
    heroe()->muerto = true;
    G.hp = 5;
    poner({336, SUELO});
    cuadros(2);
    EXPECT_FALSE(c->tocada);
    heroe()->muerto = false;
    poner({500, SUELO});
    cuadros(2);
    EXPECT_EQ(G.hp, 5);
    EXPECT_EQ(oido("heal"), 0);
}

// ---- platforms ----

TEST_F(ObjetosEscena, LaPlataformaLlevaAlHeroe) {
    abrir_sala(1);
    Plataforma* p = en_objetos<Plataforma>().front();
    const float x0 = p->position.x;
    poner({x0, 160});  // on its top
    cuadros(59);  // with the frame of the room build, one second
    // One second of a 6 s swing of 96 px: 96 x sin(60 deg) = 83.1 px to the right.
    EXPECT_NEAR(p->position.x, 624 + 83.14, 0.05);
    // Carried all the way but for the step of the placing (a teleport forgets the floor).
    EXPECT_NEAR(heroe()->position.x - x0, p->position.x - x0, 2.0);
    EXPECT_GT(heroe()->position.x - x0, 75);
    EXPECT_NEAR(heroe()->position.y, 160, 0.5);
    EXPECT_EQ(p->caja(), eng::Rect2(p->position.x - 32, 160, 64, 12));
}

TEST_F(ObjetosEscena, LaPlataformaVerticalSeParaConLaParadaDeGolpe) {
    abrir_sala(2);
    Plataforma* p = en_objetos<Plataforma>().front();
    ASSERT_TRUE(p->vertical);
    apartar_heroe();
    cuadros(89);  // 1.5 s: a quarter of the period, the lowest point
    EXPECT_NEAR(p->position.y, 198 + 96, 0.05);
    nivel_->parar_golpe(0.1);
    const float y = p->position.y;
    const double t = p->_t;
    cuadros(2);
    EXPECT_EQ(p->position.y, y);
    EXPECT_EQ(p->_t, t);
}

// ---- rings ----

// The hero's whip would take this ring now: it glows in full and sparkles.
TEST_F(ObjetosEscena, LaArgollaQueElLatigoTomariaBrilla) {
    abrir_sala(1);
    Argolla* a = primero<Argolla>("argolla");
    poner({720, SUELO});
    cuadros(30);
    EXPECT_EQ(a->brillo, 1);
    EXPECT_EQ(a->chispeo, 1);
    EXPECT_EQ(a->respiro, 0);
    EXPECT_EQ(a->self_modulate, eng::WHITE);
    EXPECT_NEAR(a->destello_desfase, std::fmod(0.013 * 720 + 0.007 * 112, 1.0) * 3, 1e-6);
    // The ring picture: clear in its hole and beyond its rim, outlined, lit at the upper left.
    eng::Image aro = Argolla::imagen_aro();
    EXPECT_EQ(aro.get_pixel(8, 8).a, 0);
    EXPECT_EQ(aro.get_pixel(0, 0).a, 0);
    EXPECT_EQ(aro.get_pixel(8, 0), eng::Color::hex("140c1c"));
    EXPECT_EQ(aro.get_pixel(4, 4), eng::Color::hex("d8dee6"));
    EXPECT_EQ(aro.get_pixel(11, 11), eng::Color::hex("5c6678"));
}

}  // namespace
