// Shared set-up of the bosses' scene tests: the level's arena room of the fixture (room 2 of
// j00: free cells x 32..800, y 32..128, floor y 128, the boss mark at x 496, the hero at x 112),
// one boss class registered under its id, and stand-ins for the projectile and the hazard that
// record what they were asked, with the frame it was asked in.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actores/jefe.h"
#include "engine/render/image.h"
#include "engine/util/files.h"
#include "engine/util/json.h"
#include "game/nivel/ayuda_nivel.h"

namespace arena_jefes {

inline constexpr float SUELO = 128;
inline constexpr float MARCA_X = 496;

struct Pedido {
    eng::Json c;
    uint64_t cuadro = 0;  // the tree frame it entered in
};

// Records every configuration the level hands it (shots and hazards alike).
class Registrado : public eng::Node2D, public ActorConfigurado {
public:
    Registrado(const char* grupo, std::vector<Pedido>* r) : eng::Node2D(grupo), grupo_(grupo), registro_(r) {}

protected:
    void _enter_tree() override {
        add_to_group(grupo_);
        if (registro_) registro_->push_back({c, tree() ? tree()->frame_count() : 0});
    }

private:
    std::string grupo_;
    std::vector<Pedido>* registro_;
};

class Arena : public nivel_prueba::Escena {
protected:
    void SetUp() override {
        Escena::SetUp();
        registrar_base_jefe();
        componentes::registrar(comp::TIRO, [this] { return std::make_unique<Registrado>("tiro_e", &tiros_); });
        componentes::registrar(comp::PELIGRO,
                               [this] { return std::make_unique<Registrado>("peligro_e", &peligros_); });
        G.debug.inmortal = true;
    }
    // Registers T as the boss `id`, opens the arena, and (unless told not to) waits for the
    // entry to start the fight.
    template <class T>
    T* abrir_jefe(const char* id, bool empezar = true) {
        registrar_jefe<T>(id);
        G.debug.jefe_id = id;
        G.sala = 2;
        abrir();
        auto* b = dynamic_cast<T*>(nivel_->jefe());
        EXPECT_TRUE(b);
        if (b && empezar) {
            EXPECT_GT(hasta([&] { return nivel_->estado == "jefe"; }), 0);
        }
        return b;
    }
    // What was asked with that look ("dibujo").
    static std::vector<Pedido> con_dibujo(const std::vector<Pedido>& v, const std::string& dibujo) {
        std::vector<Pedido> r;
        for (const Pedido& p : v)
            if (p.c.value("dibujo", "") == dibujo) r.push_back(p);
        return r;
    }
    uint64_t cuadro_actual() const { return arbol_->frame_count(); }
    std::vector<Pedido> tiros_, peligros_;
};

// The committed strip keeps the frame contract: one row of at least `minimo` frames, none empty,
// and the points the game reads from frame 0 (eyes, a cigar's tip) on opaque pixels.
inline void tira_cumple(const std::string& nombre, int minimo, const std::vector<eng::Vec2>& puntos) {
    SCOPED_TRACE(nombre);
    const std::string base = std::string(EVA_TEST_DIR) + "/../assets/sprites/" + nombre;
    const auto texto = eng::files::read_text(base + ".json");
    ASSERT_TRUE(texto);
    const eng::Json d = eng::jsonu::parse(*texto);
    const int fw = int(eng::jsonu::num(d, "fw", 0)), fh = int(eng::jsonu::num(d, "fh", 0)), n = int(eng::jsonu::num(d, "n", 0));
    const eng::Image img = eng::Image::load_png(base + ".png", true);
    ASSERT_FALSE(img.empty());
    EXPECT_GE(n, minimo);
    EXPECT_EQ(img.width(), fw * n);
    EXPECT_EQ(img.height(), fh);
    for (int k = 0; k < n; ++k) EXPECT_FALSE(img.sub_image({k * fw, 0, fw, fh}).used_rect().empty()) << "frame " << k;
    for (const eng::Vec2 p : puntos) EXPECT_GT(img.get_pixel(int(p.x), int(p.y)).a, 0.5f) << p.x << ", " << p.y;
}

}  // namespace arena_jefes
