// The screens outside the rooms' play: the title menu, the level's dialogues, the collections
// and the story screens. One decision per frame, after the wait that the last tap left.
#include <algorithm>

#include "engine/util/log.h"
#include "engine/util/utf8.h"
#include "nivel/nivel.h"
#include "pantallas/leyenda.h"
#include "pantallas/relato/relato.h"
#include "pantallas/titulo.h"
#include "piloto/lectura.h"
#include "piloto/piloto.h"

using piloto::_v;

void Piloto::_pantalla(const std::string& nombre, eng::Node* p) {
    if (nombre == "titulo") _regla_titulo(p);
    else if (nombre == "nivel") _regla_dialogo(p);
    else if (nombre == "leyenda") _regla_leyenda(p);
    else if (nombre == "mapa" || nombre == "codice") {
        if (_pant_t > COLECCION_ESPERA) _ui("pausa");
    } else _regla_historia(nombre, p);
}

// From the title the automatic player always starts a new game, confirming the loss of earlier
// progress when asked.
void Piloto::_regla_titulo(eng::Node* p) {
    if (_v(p, &Titulo::_t, 0.0) < TITULO_ESPERA || _v(p, &Titulo::_saliendo, true)) return;
    const std::string estado = _v(p, &Titulo::_estado, std::string("menu"));
    int meta = 0;
    if (estado == "menu") {
        const auto opciones = _v(p, &Titulo::_opciones, std::vector<Titulo::Opcion>{});
        for (size_t i = 0; i < opciones.size(); ++i)
            if (opciones[i].id == "nueva") {
                meta = static_cast<int>(i);
                break;
            }
    } else if (estado == "controles") {
        _ui("ok");
        return;
    } else if (estado != "confirmar") {
        _ui("pausa");  // back to the menu
        return;
    }
    const int sel = _v(p, &Titulo::_sel, 0);
    if (sel > meta) _ui("arriba");
    else if (sel < meta) _ui("abajo");
    else _ui("ok");
}

// The level's dialogues: each line is read at a person's pace once its voice is over, then
// tapped on.
void Piloto::_regla_dialogo(eng::Node* p) {
    const eng::Node* hud = _v(p, &Nivel::hud_nodo, eng::Handle<eng::Node>()).get();
    if (!_v(hud, &HudNivel::hay_dialogo, false)) return;
    if (_v(hud, &HudNivel::_dlg_voz_t, 0.0) > 0) return;  // voiced: read once the voice is over
    const eng::Json bloque = _v(hud, &HudNivel::_dlg_bloque, eng::Json());
    const int i = _v(hud, &HudNivel::_dlg_i, -1);
    if (!bloque.is_object() || bloque.empty() || i < 0) return;
    const eng::Json& lineas = eng::jsonu::at(bloque, "lineas");
    if (!lineas.is_array() || i >= static_cast<int>(lineas.size())) return;
    const std::string texto = eng::jsonu::str(lineas[i], "texto");
    const std::string clave = "dlg" + eng::jsonu::dump(eng::jsonu::at(bloque, "id")) + eng::strf("_%d", i);
    if (_leido(clave, static_cast<double>(eng::utf8::length(texto)))) _tocar_linea();
}

// The legend reader: each page logged once, its text read once the typewriter has shown it
// all, then tapped on; a legend that keeps him too long is skipped.
void Piloto::_regla_leyenda(eng::Node* p) {
    const int pag = _v(p, &Leyenda::_pag, -1);
    if (pag >= 0 && pag != _ficha_hoja) {
        _ficha_hoja = pag;
        const auto paginas = _v(p, &Leyenda::_paginas, std::vector<Leyenda::Pagina>{});
        _hito(eng::strf("ficha_hoja=%d de %d", pag + 1, static_cast<int>(paginas.size())));
    }
    if (_pant_t > LEYENDA_TOPE) {
        _ui("pausa");
        return;
    }
    const std::string clave = eng::strf("pag%d", pag);
    const Leyenda* lector = piloto::como<Leyenda>(p);
    const Ui::Maquina* maq = lector ? &lector->_maq : nullptr;
    if (!maq || !maq->completa()) {
        if (clave != _linea) {  // the page's clock starts with its first letters
            _linea = clave;
            _linea_t = 0.0;
        }
        return;
    }
    if (_leido(clave, std::min(maq->total, LEYENDA_CARACTERES_MAX), LEYENDA_MIN)) _tocar_linea();
}

// The story screens, by their mode: the verse's steps read and tapped on (with the relic
// card's milestone), the ending's song once sung, game over always retried; the others end on
// their own timelines.
void Piloto::_regla_historia(const std::string& nombre, eng::Node* p) {
    const std::string modo = _v(p, &Relato::modo, nombre);
    const int paso = _v(p, &Relato::_paso, 0);
    if (modo == "verso") {
        if (paso == 0) return;
        if (paso >= 2 && !_reliquia_vista) {
            _reliquia_vista = true;
            _hito("reliquia");
            if (_terminar_si(hasta == "reliquia")) return;
        }
        double caracteres = 0;
        if (paso == 1) {
            const auto copla = _v(p, &Relato::_copla, std::vector<std::string>{});
            const int n = std::clamp(_v(p, &Relato::_ganados, static_cast<int>(copla.size())), 0,
                                     static_cast<int>(copla.size()));
            for (int i = 0; i < n; ++i) caracteres += static_cast<double>(eng::utf8::length(copla[i]));
        } else {
            caracteres = static_cast<double>(eng::utf8::length(_v(p, &Relato::_frase, std::string()))) + VERSO_EXTRA;
        }
        if (_leido(eng::strf("verso%d", paso), caracteres, VERSO_MIN)) _tocar_linea();
    } else if (modo == "final") {
        if (paso != 1) return;
        const double copla = _v(p, &Relato::_dur_copla, 0.0);
        if (_v(p, &Relato::_paso_t, 0.0) < copla + FINAL_COPLA_MARGEN) return;
        if (_leido("final_copla", 0, FINAL_MIN)) _tocar_linea();
    } else if (modo == "gameover") {
        if (_v(p, &Relato::_t, 0.0) < TITULO_ESPERA) return;
        if (_v(p, &Relato::_sel, 0) != 0) {
            _ui("arriba");
            return;
        }
        _hito(eng::strf("reintenta n=%d", muertes));
        _ui("ok");
        _ui_espera = ESPERA_REINTENTO;
    }
}
