// The automatic player on the story screens, with the real story host under the root node.
#include "ayuda_piloto.h"

#include "engine/util/utf8.h"
#include "pantallas/cine/cine.h"
#include "pantallas/relato/relato.h"

namespace {

using piloto_prueba::Escena;

class PilotoPantallas : public Escena {
protected:
    std::string raiz() const override { return ""; }
    Relato* abrir(const std::string& pantalla, std::vector<std::string> extra = {}) {
        con("pantallas/relato", [] { return std::make_unique<Relato>(); });
        con("pantallas/cine", [] { return std::make_unique<Cine>(); });
        std::vector<std::string> args{"--piloto", "--pantalla=" + pantalla, "--piloto_hasta=nada"};
        args.insert(args.end(), extra.begin(), extra.end());
        arrancar(args);
        return dynamic_cast<Relato*>(main_->actual.get());
    }
};

// With the second choice selected, the first tap is "arriba"; the retry's milestone comes only
// with the tap of "ok", after 1.2 s on the screen.
TEST_F(PilotoPantallas, EnGameOverSiempreReintenta) {
    Relato* r = abrir("gameover");
    ASSERT_TRUE(r);
    r->_sel = 1;
    eng::Input& in = eng::Input::get();
    std::vector<std::string> toques;
    for (int i = 0; i < 4 * 60 && toques.size() < 2; ++i) {
        cuadros(1);
        for (const char* a : {"arriba", "ok", "abajo"})
            if (in.is_action_pressed(a)) toques.push_back(a + std::string(dijo("PILOTO reintenta n=0") ? "+reintenta" : ""));
        if (toques.size() == 1 && toques[0] == "arriba") EXPECT_GE(r->_t, 1.2);
    }
    EXPECT_EQ(toques, (std::vector<std::string>{"arriba", "ok+reintenta"}));
}

// The verse screen: each step read (the won lines of the song at 15 characters a second, at
// least 2.5 s), then tapped on; the relic card's milestone once.
TEST_F(PilotoPantallas, ElVersoSeLeeYSeToca) {
    Relato* r = abrir("verso", {"--jornada=3"});
    ASSERT_TRUE(r);
    int paso = r->_paso;
    double desde = 0, espera = -1;
    std::vector<std::pair<int, double>> cambios;  // a new step, and the seconds the last one lasted
    for (int i = 0; i < 60 * 60; ++i) {
        cuadros(1);
        if (main_->actual.get() != r) break;  // the screen is gone: r is not to be read again
        if (r->_paso == paso) continue;
        cambios.push_back({r->_paso, piloto()->t - desde});
        paso = r->_paso;
        desde = piloto()->t;
        if (paso == 1) {
            double letras = 0;
            for (int k = 0; k < std::min<int>(r->_ganados, static_cast<int>(r->_copla.size())); ++k)
                letras += static_cast<double>(eng::utf8::length(r->_copla[k]));
            espera = std::max(Piloto::VERSO_MIN, letras / Piloto::LEER_CPS);
        }
    }
    ASSERT_GE(cambios.size(), 2u);
    EXPECT_EQ(cambios[0].first, 1);
    EXPECT_EQ(cambios[1].first, 2);
    // The step may end by itself first; else the tap ends it once the lines are read.
    EXPECT_LE(cambios[1].second, espera + 0.2);
    EXPECT_EQ(con_prefijo("PILOTO reliquia"), std::vector<std::string>{"PILOTO reliquia"});
}

}  // namespace
