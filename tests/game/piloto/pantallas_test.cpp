// The automatic player on the story screens, with the real story host under the root node.
#include "ayuda_piloto.h"

#include "engine/util/log.h"
#include "engine/util/utf8.h"
#include "pantallas/cine/cine.h"
#include "pantallas/leyenda.h"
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
        if (toques.size() == 1 && toques[0] == "arriba") {
            EXPECT_GE(r->_t, 1.2);
        }
    }
    EXPECT_EQ(toques, (std::vector<std::string>{"arriba", "ok+reintenta"}));
}

// The verse screen: its last step, the relic card, waits for a tap, which comes once its
// phrase is read (its characters and 40 more at 15 a second, 2.5 s at least); the relic
// card's milestone comes once.
TEST_F(PilotoPantallas, LaReliquiaSeLeeYSeToca) {
    Relato* r = abrir("verso", {"--jornada=3"});
    ASSERT_TRUE(r);
    double entra = -1, espera = -1, sale = -1;
    for (int i = 0; i < 60 * 60 && sale < 0; ++i) {
        cuadros(1);
        if (main_->en_transicion()) {
            sale = piloto()->t;  // the screen asked for the next one: r is not to be read again
        } else if (entra < 0 && r->_paso == 2) {
            entra = piloto()->t;
            espera = std::max(Piloto::VERSO_MIN,
                              (static_cast<double>(eng::utf8::length(r->_frase)) + Piloto::VERSO_EXTRA) / Piloto::LEER_CPS);
        }
    }
    ASSERT_GE(entra, 0);
    ASSERT_GE(sale, 0);
    EXPECT_NEAR(sale - entra, espera, 0.1);
    EXPECT_EQ(con_prefijo("PILOTO reliquia"), std::vector<std::string>{"PILOTO reliquia"});
}

// The legend reader: each page is logged once; its tap comes once the typewriter has shown it
// all and its text (at most 120 characters of it) is read, 1.5 s at least, counted from the
// page's opening or the end of the wait after the last tap, whichever is later.
TEST_F(PilotoPantallas, LaLeyendaSeLeePaginaAPagina) {
    con("pantallas/leyenda", [] { return std::make_unique<Leyenda>(); });
    abrir("leyenda", {"--jornada=2"});
    Leyenda* l = dynamic_cast<Leyenda*>(main_->actual.get());
    ASSERT_TRUE(l);
    ASSERT_GE(l->_paginas.size(), 3u);
    eng::Input& in = eng::Input::get();
    int pag = -1, tocadas = 0;
    double abre = -1, completa = -1, espera = 0, tocada = -Piloto::ESPERA_LINEA;
    for (int i = 0; i < 120 * 60 && !l->_fin && con_prefijo("PILOTO ficha_hoja=").size() < 3; ++i) {
        cuadros(1);
        const double ahora = piloto()->t;
        if (in.is_action_pressed("ok")) {  // the reader has taken it in this frame already
            ++tocadas;
            tocada = ahora;
            ASSERT_GE(completa, 0) << "tap before the page was shown whole, page " << pag;
            EXPECT_NEAR(ahora, std::max(abre + espera, completa), 0.05) << "page " << pag;
        }
        if (l->_pag != pag) {
            pag = l->_pag;
            abre = std::max(ahora, tocada + Piloto::ESPERA_LINEA);
            completa = -1;
            espera = std::max(Piloto::LEYENDA_MIN,
                              std::min(l->_maq.total, Piloto::LEYENDA_CARACTERES_MAX) / Piloto::LEER_CPS);
        }
        if (completa < 0 && l->_maq.completa()) completa = ahora;
    }
    EXPECT_EQ(pag, 2);
    EXPECT_EQ(tocadas, 2);
    const int n = static_cast<int>(l->_paginas.size());
    EXPECT_EQ(con_prefijo("PILOTO ficha_hoja="),
              (std::vector<std::string>{eng::strf("PILOTO ficha_hoja=1 de %d", n),
                                        eng::strf("PILOTO ficha_hoja=2 de %d", n),
                                        eng::strf("PILOTO ficha_hoja=3 de %d", n)}));
}

}  // namespace
