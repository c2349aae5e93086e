// The dialogue box at the bottom (queued blocks of spoken lines, one line at a time, with a
// typewriter, an optional voice clip and the speaker's name plate) and the narrator box at the
// top (one narrated text at a time, for a set time, needing no input).
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/math/mathf.h"
#include "engine/util/utf8.h"
#include "nivel/hud.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "sonido/snd.h"
#include "ui/ui.h"

namespace {

using eng::Canvas;
using eng::Color;
using eng::Rect2;

constexpr double BLOQUEO = 0.3;         // s a new block ignores presses
constexpr double AUTO_LINEA = 0.22;     // s an automatic run reads each line
constexpr double VOZ_COLA = 0.4;        // s a voiced line stays after its clip
constexpr double VOZ_REPARTO = 0.9;     // the text is spread over this part of the clip
// Floor for the typewriter speed of a voiced line: 24 characters over a 10 s clip would come out
// at about 2.7 a second, and are typed at 12 instead.
constexpr double VEL_MIN_VOZ = 12;
// Updates spent in SALIENDO before the block closes; hay_dialogo() stays true through them.
constexpr int CUADROS_CIERRE = 2;
// Opacity gained or lost a second, so a full fade takes about 0.11 s.
constexpr double DLG_FUNDIDO = 9;
constexpr float DLG_BAJADA = 6;         // px the box sits lower as it fades
constexpr float DLG_ANCHO_MAX = 760;

constexpr double NARR_LETRAS = 14;      // characters a second of a narration without voice
// Seconds added to the reading time, so 42 characters without voice stay 42 / 14 + 1.5 = 4.5 s.
constexpr double NARR_EXTRA = 1.5;
// Factor, not seconds: an automatic run keeps each narration a quarter of its normal time.
constexpr double NARR_AUTO = 0.25;
// Share of the narration's time in which its text is typed; the rest is left for reading it whole.
constexpr double NARR_REPARTO = 0.7;
constexpr double NARR_FUNDIDO = 6;
constexpr int NARR_MAX_LINEAS = 3;      // more wraps again at the small size

float redondo(double v) { return static_cast<float>(eng::round_half_away(v)); }

// Compares only the start of the name, in lower case, so a longer name with the same beginning
// also counts. The cast to unsigned char is needed because tolower is undefined for negative
// values, which the bytes of accented letters can be.
bool es_heroe(const std::string& quien) {
    std::string s;
    for (char ch : quien) s += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s.rfind("evaristeo", 0) == 0;
}

// Counts code points and not bytes, so "ñ" is one letter although it takes two bytes in UTF-8. The
// reading time would otherwise grow with each accent.
int letras(const std::string& s) { return static_cast<int>(eng::utf8::decode(s).size()); }

}  // namespace

// ------------------------------------------------------------------ dialogue

std::vector<Hud::Linea> Hud::_normalizar(const eng::Json& lineas) {
    std::vector<Linea> out;
    // Anything but an array gives a block without lines. Such a block is still queued: it opens,
    // finds no line, and closes with its callback and signal like the others.
    if (!lineas.is_array()) return out;
    // A missing key or a value that is not a string reads as "", so a partly filled line is still
    // accepted.
    auto texto = [](const eng::Json& r, const char* k) {
        auto it = r.find(k);
        return it != r.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    for (const eng::Json& l : lineas) {
        // A bare string is a line without speaker or voice, which is drawn in the narrator's
        // style. Lines with empty text are dropped in both forms, even if an object names a voice.
        if (l.is_string()) {
            if (!l.get<std::string>().empty()) out.push_back({"", l.get<std::string>(), ""});
        } else if (l.is_object()) {
            Linea x{texto(l, "quien"), texto(l, "texto"), texto(l, "voz")};
            if (!x.texto.empty()) out.push_back(std::move(x));
        }
    }
    return out;
}

// Only queues the block; _act_dialogo opens it once the box is closed, so several calls play in
// order. The id comes from a growing counter and is what dialogo_cerrado emits when this block
// ends.
void Hud::dialogo(const eng::Json& lineas, std::function<void()> al_terminar) {
    dlg_cola_.push_back({++dlg_ids_, _normalizar(lineas), std::move(al_terminar)});
}

// True from the moment a block is queued, before it opens, until the last one has closed. The
// narrator, the pause menu and the fade of the box all rely on it.
bool Hud::hay_dialogo() const { return dlg_estado_ != Dlg::CERRADO || !dlg_cola_.empty(); }

// The width does not depend on dlg_lineas_caja_, only the height does. _abrir_bloque needs this,
// since it wraps the text to the width before it knows the number of lines.
Rect2 Hud::caja_dialogo() {
    const Margenes m = G.seguro();
    const double vw = G.vw(), vh = G.vh();
    // The larger side margin is taken twice, so the box can stay centred on the screen when the
    // margins differ.
    const float w = static_cast<float>(std::min<double>(vw - 2 * std::max(m.izq, m.der) + 4, DLG_ANCHO_MAX));
    const float h = static_cast<float>(20 + Ui::paso(Ui::CUERPO) * dlg_lineas_caja_);
    return {redondo((vw - w) / 2), redondo(vh - m.abajo - 4 - h), w, h};
}

// The area to keep clear of, empty when the state is CERRADO even if the box is still fading out.
// The 9 px on top are the part of the name plate that rises above the frame, counted for a
// narrator's line too.
Rect2 Hud::caja_dialogo_en_pantalla() {
    if (dlg_estado_ == Dlg::CERRADO) return {};
    const Rect2 caja = caja_dialogo();
    return {caja.pos.x, caja.pos.y - 9, caja.size.x, caja.size.y + 9};
}

// Leaves the 14 px at which _dibujar_dialogo starts the text, on both sides. Change the two
// together, or wrapped lines will no longer fit the box.
double Hud::_ancho_texto_dialogo() { return caja_dialogo().size.x - 28; }

// Advances the dialogue by at most one state an update, then fades the canvas. The end of a clip,
// the automatic timer and a real press all set the same flag, so they share a single path to the
// next line.
void Hud::_act_dialogo(double dt) {
    switch (dlg_estado_) {
    case Dlg::CERRADO:
        if (!dlg_cola_.empty()) _abrir_bloque();
        break;
    case Dlg::ABIERTO: {
        dlg_maq_.avanzar(dt);
        dlg_bloqueo_ = std::max(0.0, dlg_bloqueo_ - dt);
        bool pulsado = false;
        // When the clip and its tail are over the line moves on by itself. The text is completed
        // first, because a press on unfinished text would only complete it and the line would
        // stay.
        if (_dlg_voz_t > 0) {
            _dlg_voz_t -= dt;
            if (_dlg_voz_t <= eng::TIME_EPS && !auto_) {
                dlg_maq_.completar();
                pulsado = true;
            }
        }
        // An automatic run reads no input; _siguiente_linea has already completed the text, so
        // each time the timer is reached the line advances.
        if (auto_) {
            dlg_auto_t_ += dt;
            if (eng::time_reached(dlg_auto_t_, AUTO_LINEA)) pulsado = true;
        } else {
            // Taken before the lock is tested, so a touch made during the first 0.3 s is used up
            // instead of opening the next line when the lock ends.
            const bool toque = toques_.tomar();
            if ((toque || toques_.ok_accion()) && dlg_bloqueo_ <= eng::TIME_EPS) pulsado = true;
        }
        if (pulsado) {
            // The first press fills in the rest of the line and leaves its clip playing; only a
            // press on complete text goes on.
            if (!dlg_maq_.completa()) {
                dlg_maq_.completar();
            } else {
                // Moving on with voice time left cuts the clip, so it does not sound over the next
                // line.
                if (_dlg_voz_t > 0) {
                    Snd().callar_voz();
                    _dlg_voz_t = 0;
                }
                _siguiente_linea();
            }
        }
        break;
    }
    case Dlg::SALIENDO:
        // Decrements before testing: from 2, the first update leaves 1 and the second closes the
        // block.
        if (--dlg_cierre_ <= 0) _cerrar_bloque();
        break;
    }

    // Asked again after the switch, so a block waiting in the queue, or one queued by the callback
    // of the block just closed, keeps the box from fading between the two.
    dlg_opacidad_ = acercar(dlg_opacidad_, hay_dialogo() ? 1.0 : 0.0, DLG_FUNDIDO * dt);
    eng::Node2D* l = lienzo("dialogo");
    l->visible = dlg_opacidad_ > 0;
    l->modulate.a = static_cast<float>(dlg_opacidad_);
    l->position.y = redondo(DLG_BAJADA * (1 - dlg_opacidad_));
}

// Needs a non-empty queue, which _act_dialogo checks before calling.
void Hud::_abrir_bloque() {
    dlg_actual_ = std::move(dlg_cola_.front());
    dlg_cola_.pop_front();
    dlg_estado_ = Dlg::ABIERTO;
    // One before the first line, since _siguiente_linea increments before it reads.
    _dlg_i = -1;
    dlg_bloqueo_ = BLOQUEO;
    // Drops a touch left from before the block, which was not meant for it.
    toques_.tomar();
    // The box keeps one height for the whole block, that of its longest line and at least two
    // rows: lines that wrap to 1, 3 and 2 rows give 3 throughout, so the frame does not jump.
    dlg_lineas_caja_ = 2;
    const double ancho = _ancho_texto_dialogo();
    eng::Json lineas = eng::Json::array();
    for (const Linea& l : dlg_actual_.lineas) {
        dlg_lineas_caja_ = std::max<int>(dlg_lineas_caja_, Ui::partir(l.texto, ancho, Ui::CUERPO).size());
        lineas.push_back({{"quien", l.quien}, {"texto", l.texto}, {"voz", l.voz}});
    }
    _dlg_bloque = {{"id", dlg_actual_.id}, {"lineas", lineas}};
    _siguiente_linea();
}

void Hud::_siguiente_linea() {
    ++_dlg_i;
    // Past the last line, or at once in an empty block. dlg_quien_ and the typewriter keep their
    // last values, so the box still has its text while it fades.
    if (_dlg_i >= static_cast<int>(dlg_actual_.lineas.size())) {
        dlg_estado_ = Dlg::SALIENDO;
        dlg_cierre_ = CUADROS_CIERRE;
        return;
    }
    const Linea& l = dlg_actual_.lineas[_dlg_i];
    dlg_quien_ = l.quien;
    if (auto* n = dynamic_cast<Nivel*>(nivel_real())) n->enfocar_hablante(l.quien);
    dlg_maq_.fijar(Ui::partir(l.texto, _ancho_texto_dialogo(), Ui::CUERPO));
    // Set back for each line, or the speed fitted to a voiced line would carry over to the next
    // one.
    dlg_maq_.vel = Ui::Maquina::VEL;
    dlg_maq_.sonido = true;
    dlg_auto_t_ = 0;
    _dlg_voz_t = 0;
    // Leaves before the voice is started, so an automatic run plays no dialogue clips and its
    // timer alone sets the pace.
    if (auto_) {
        dlg_maq_.completar();
        return;
    }
    if (!l.voz.empty()) {
        const double d = Snd().voz(l.voz);
        // Without a positive length there is nothing to time the line by: it keeps the normal
        // speed and waits for a press.
        if (d > 0) {
            // The words are spread over most of the clip, so they end with the voice.
            _dlg_voz_t = d + VOZ_COLA;
            // With 60 characters and a 4 s clip, 60 / (0.9 * 4) is about 16.7 a second, and the
            // line leaves after 4.4 s. The 0.5 s floor keeps a very short clip from giving an
            // extreme speed.
            dlg_maq_.vel = std::max(VEL_MIN_VOZ, dlg_maq_.total / std::max(0.5, VOZ_REPARTO * d));
        }
    }
}

// The block is moved out and all state reset before the callback runs, so the callback can queue
// another block or ask hay_dialogo() and find the box already closed. The signal comes after the
// callback.
void Hud::_cerrar_bloque() {
    Bloque b = std::move(dlg_actual_);
    dlg_actual_ = {};
    dlg_estado_ = Dlg::CERRADO;
    _dlg_bloque = eng::Json::object();
    _dlg_i = -1;
    _dlg_voz_t = 0;
    if (b.cb) b.cb();
    dialogo_cerrado.emit(b.id);
}

void Hud::_dibujar_dialogo(Canvas& c) {
    const Rect2 caja = caja_dialogo();
    Ui::marco(c, caja);
    const bool narrador = dlg_quien_.empty();
    if (!narrador) {
        const bool heroe = es_heroe(dlg_quien_);
        const float w = static_cast<float>(Ui::ancho(dlg_quien_, Ui::TAM) + 18);
        // The hero's plate sits at the left end of the box, any other speaker's at the right; its
        // width leaves 9 px on each side of the name.
        const float x = heroe ? caja.pos.x + 12 : caja.right() - 12 - w;
        const float y = caja.pos.y - 9;
        Ui::marco(c, {x, y, w, 17}, Ui::FONDO.with_alpha(1));
        Ui::texto(c, {x + 9, y + 3}, dlg_quien_, heroe ? Ui::ORO_CLARO : VOZ_AJENA, Ui::TAM);
    }
    const Color tinta = narrador ? Ui::TINTA_TENUE.lerp(Ui::TINTA, 0.55f) : Ui::TINTA;
    const int paso = Ui::paso(Ui::CUERPO);
    const int propias = static_cast<int>(dlg_maq_.lineas.size());
    float y = caja.pos.y + 11;
    // A narrator's words sit in the middle of the box and grow to the right from a fixed start.
    if (narrador) y += redondo((dlg_lineas_caja_ - propias) * paso / 2.0);
    for (int i = 0; i < propias; ++i) {
        float x = caja.pos.x + 14;
        if (narrador) x = redondo(caja.pos.x + (caja.size.x - Ui::ancho(dlg_maq_.lineas[i], Ui::CUERPO)) / 2);
        Ui::texto(c, {x, y + paso * i}, dlg_maq_.parcial(i), tinta, Ui::CUERPO);
    }
    // The mark that asks for a press shows only once the line is complete, and hops 1 px every 0.4
    // s.
    if (dlg_estado_ == Dlg::ABIERTO && dlg_maq_.completa()) {
        const float baja = std::fmod(reloj_, 0.8) < 0.4 ? 1 : 0;
        Ui::indicador(c, {caja.right() - 14, caja.bottom() - 12 + baja});
    }
}

// ------------------------------------------------------------------ narration

void Hud::narrar(const std::string& texto, const std::string& voz, double dur) {
    // Without text nothing is shown or played, even if a voice is given.
    if (texto.empty()) return;
    // The ambush banner holds the narrator's place: a narration waits until it has gone, so
    // that neither its words nor its voice are spent under the banner.
    if (narr_corriendo_ || _banner_visible()) narr_espera_.push_back({texto, voz, dur});
    else _empezar_narracion({texto, voz, dur});
}

double Hud::_ancho_narrador() {
    const Margenes m = G.seguro();
    return std::max(160.0, (G.vw() - m.der - 12) - (m.izq + 12));
}

Rect2 Hud::caja_narrador(int lineas, int tam) {
    const Margenes m = G.seguro();
    return {redondo(m.izq) + 12, redondo(m.arriba) + 44, static_cast<float>(_ancho_narrador()),
            static_cast<float>(18 + Ui::paso(tam) * std::max(1, lineas))};
}

// Overwrites the current narration, so callers start one only when none is running.
void Hud::_empezar_narracion(Narracion n) {
    narr_ = std::move(n);
    narr_corriendo_ = true;
    narr_t_ = 0;
    // A given duration is used as it is, and the clip is started only in the other branch. There a
    // 3 s clip gives 3.4 s, and without a clip the length of the text decides.
    if (narr_.dur > 0) {
        narr_dur_ = narr_.dur;
    } else {
        const double v = narr_.voz.empty() ? 0.0 : Snd().voz(narr_.voz);
        narr_dur_ = v > 0 ? v + VOZ_COLA : letras(narr_.texto) / NARR_LETRAS + NARR_EXTRA;
    }
    if (auto_) narr_dur_ *= NARR_AUTO;
    narr_tam_ = Ui::CUERPO;
    std::vector<std::string> lineas = Ui::partir(narr_.texto, _ancho_narrador() - 16, Ui::CUERPO);
    // narr_tam_ must stay the size the text was wrapped at, because _dibujar_narrador takes the
    // height of the box and the row step from it.
    if (static_cast<int>(lineas.size()) > NARR_MAX_LINEAS) {
        narr_tam_ = Ui::TAM;
        lineas = Ui::partir(narr_.texto, _ancho_narrador() - 16, Ui::TAM);
    }
    narr_maq_.fijar(std::move(lineas));
    narr_maq_.sonido = false;
    // Typed by 70% of the time at the latest: 42 characters in 3.4 s need about 17.6 a second,
    // while in 4.5 s they would need 13.3 and get the minimum of 14. The 0.6 s floor limits the
    // speed of very short narrations.
    narr_maq_.vel = std::max(NARR_LETRAS, narr_maq_.total / std::max(0.6, NARR_REPARTO * narr_dur_));
}

// Hides the box without stopping it: _act_narrador keeps counting its time, so a narration can run
// out behind a dialogue.
bool Hud::_narrador_oculto() {
    if (cine_.activo || tarjeta_.activa || hay_dialogo() || _banner_visible()) return true;
    auto* n = dynamic_cast<Nivel*>(nivel_real());
    return n && n->en_emboscada();
}

void Hud::_act_narrador(double dt) {
    // A paused tree freezes both the clock and the typewriter, so no words are lost during a
    // pause.
    if (narr_corriendo_ && !tree()->paused()) {
        narr_t_ += dt;
        narr_maq_.avanzar(dt);
        if (eng::time_reached(narr_t_, narr_dur_)) narr_corriendo_ = false;
    }
    // Tested after the clock, so a waiting narration starts in the same update in which the last
    // one ends.
    if (!narr_corriendo_ && !narr_espera_.empty() && !_banner_visible()) {
        // Moved out before pop_front, which destroys the element at the front of the queue.
        Narracion siguiente = std::move(narr_espera_.front());
        narr_espera_.pop_front();
        _empezar_narracion(std::move(siguiente));
    }
    const bool ver = narr_corriendo_ && !_narrador_oculto();
    narr_opacidad_ = acercar(narr_opacidad_, ver ? 1.0 : 0.0, NARR_FUNDIDO * dt);
    // The banner takes the same place: the box leaves at once instead of fading under it.
    if (_banner_visible()) narr_opacidad_ = 0;
    eng::Node2D* l = lienzo("narrar");
    l->visible = narr_opacidad_ > 0;
    l->modulate.a = static_cast<float>(narr_opacidad_);
}

// Measures the box with the same line count and text size used for the rows, so the frame fits
// them; parcial(i) gives the part of each row typed so far.
void Hud::_dibujar_narrador(Canvas& c) {
    const int n = static_cast<int>(narr_maq_.lineas.size());
    const Rect2 caja = caja_narrador(n, narr_tam_);
    c.rect(caja, Color{0, 0, 0, 0.55f});
    c.rect({caja.pos.x, caja.pos.y, caja.size.x, 1}, Ui::ORO_OSCURO.with_alpha(0.8f));
    Ui::texto(c, {caja.pos.x + 8, caja.pos.y + 3}, NARRADOR, Ui::ORO, Ui::TAM);
    const float medio = caja.pos.x + caja.size.x / 2;
    for (int i = 0; i < n; ++i)
        Ui::texto(c, {medio, caja.pos.y + 16 + Ui::paso(narr_tam_) * i}, narr_maq_.parcial(i), Ui::TINTA, narr_tam_,
                  Ui::CENTRO);
}
