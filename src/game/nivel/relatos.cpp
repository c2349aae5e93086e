// Narrations by column and time, the opening's protection and notices, the ring-pull notices
// and what each weapon use turns off.
#include "nivel/relatos.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "actores/jugador/jugador.h"
#include "engine/core/scene_tree.h"
#include "engine/util/files.h"
#include "engine/util/utf8.h"
#include "nivel/comprobador_niveles.h"
#include "nivel/mapa.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "nucleo/pantallas.h"

namespace {

// The variable is never read; constructing it during static initialisation hands over the factory
// under comp::RELATOS.
RegistroComponente registro(comp::RELATOS, [] { return std::make_unique<Relatos>(); });

// Metadata key in G for the JSON array of narrations already spoken. The list lives there and not
// in this piece, so it does not go away with the piece.
constexpr const char* OIDOS = "relatos_oidos";
// Holds the buttons that _avisar lights in this piece. al_salir turns off exactly these, so a
// notice that lights another button needs it added here too.
constexpr const char* BOTONES_LECCION[] = {"ataque", "latigo", "china", "quite", "salto"};

// The opening's notices by the hero's column, in the order they come.
struct AvisoColumna {
    int col;
    const char* clave;
    double dur;
    const char* boton;
};
// The key marks the notice as given and also picks its text in texto_aviso. A hero who is suddenly
// at column 30 gets the first two rows in the same step, in this order.
constexpr AvisoColumna AVISOS_COLUMNA[] = {
    {14, "latigo", 2.0, "latigo"},
    {25, "china", 2.2, "china"},
    {Relatos::COL_LECCION_QUITE, "quite", 2.4, "quite"},
};

std::string texto_aviso(const std::string& clave) {
    if (clave == "latigo") return "LÁTIGO: pega de lejos";
    if (clave == "china") return G.es_movil() ? "CHINA: arrastra y suelta" : "CHINA: apunta con ARRIBA";
    // Any other key ends up here, so a new row in AVISOS_COLUMNA needs its own branch above.
    return "QUITE: atraviesa las espinas";
}

}  // namespace

Relatos::Relatos() : PiezaRelatos("relatos") {}

// ------------------------------------------------------------------ names and texts

std::vector<Relatos::Entrada> Relatos::leer_relato(std::string_view valor) {
    std::vector<Entrada> out;
    // For example, "a@12;b;@5;c@x" gives {a, 12}, {b, -1} and {c, -1}; "@5" is dropped because its
    // name is empty.
    for (const std::string& pieza : eng::utf8::split(valor, ';')) {
        if (pieza.empty()) continue;
        const size_t arroba = pieza.find('@');
        Entrada e{pieza.substr(0, arroba), -1};
        if (arroba != std::string::npos) {
            const std::string col = pieza.substr(arroba + 1);
            int c = 0;
            const auto [fin, err] = std::from_chars(col.data(), col.data() + col.size(), c);
            // Only leading digits count: "12x" gives 12. A negative, overflowing or non-numeric
            // column leaves -1, which makes the entry fire by time.
            if (err == std::errc() && fin != col.data() && c >= 0) e.col = c;
        }
        if (!e.nombre.empty()) out.push_back(std::move(e));
    }
    return out;
}

std::string Relatos::texto_relato(const std::string& nombre) { return comprobador_niveles::texto_relato(G.textos, nombre); }

void Relatos::narrar_relato(const std::string& nombre) {
    eng::Json oidos = G.get_meta(OIDOS);
    if (!oidos.is_array()) oidos = eng::Json::array();
    if (std::find(oidos.begin(), oidos.end(), eng::Json(nombre)) != oidos.end()) return;
    const std::string texto = texto_relato(nombre);
    if (texto.empty()) return;  // not recorded: it may be spoken once a text exists
    // Recorded before the HUD is looked up, so a narration counts as spoken even when there is no
    // HUD to show it.
    oidos.push_back(nombre);
    G.set_meta(OIDOS, oidos);
    // The name doubles as the voice clip's name, so only a plain name may reach the audio files.
    if (Nivel* n = nivel())
        if (HudNivel* h = n->hud()) h->narrar(texto, eng::files::is_plain_name(nombre) ? nombre : std::string());
}

// ------------------------------------------------------------------ room build

void Relatos::proteger() {
    Nivel* n = nivel();
    amparo_ = false;
    esqueleto_.reset();
    if (!n || !n->arranque() || G.sala != 0 || n->es_jefe()) return;
    // Set before the search below: the health floor of vida_minima() holds even if the room has no
    // skeleton.
    amparo_ = true;
    const Jugador* j = n->jugador.get();
    float mejor = INFINITY;
    EnemigoNivel* elegido = nullptr;
    for (int i = 0; n->capa_actores && i < n->capa_actores->child_count(); ++i) {
        eng::Node* c = n->capa_actores->child(i);
        auto* e = dynamic_cast<EnemigoNivel*>(c);
        auto* e2 = dynamic_cast<eng::Node2D*>(c);
        if (!e || !e2 || e->tipo() != "esqueleto") continue;
        // Without a hero every distance is 0, and the strict comparison then keeps the first
        // skeleton found.
        const float d = j ? std::abs(e2->position.x - j->position.x) : 0.0f;
        if (d < mejor) {
            mejor = d;
            elegido = e;
        }
    }
    if (!elegido) return;
    elegido->espera_primer_golpe = AMPARO_PRIMER_GOLPE;
    elegido->entre_golpes = AMPARO_ENTRE_GOLPES;
    // Kept as a handle to the node because quitar_amparo runs much later; it checks what the
    // handle gives before resetting the delays.
    esqueleto_ = dynamic_cast<eng::Node*>(elegido);
}

void Relatos::quitar_amparo() {
    // Repeated calls do nothing, and neither does a call in a room that was never protected.
    if (!amparo_) return;
    amparo_ = false;
    if (auto* e = dynamic_cast<EnemigoNivel*>(esqueleto_.get())) {
        e->espera_primer_golpe = 0.0;
        e->entre_golpes = 0.0;
    }
    esqueleto_.reset();
}

void Relatos::leer_sala() {
    entradas_.clear();
    // The opening's notices can come again after a room build, while avisos_jalon_ is deliberately
    // left alone here.
    avisos_apertura_.clear();
    const Nivel* n = nivel();
    if (!n) return;
    if (auto it = n->_sala.attrs.find("relato"); it != n->_sala.attrs.end()) entradas_ = leer_relato(it->second);
}

// ------------------------------------------------------------------ the step

void Relatos::paso(double /*dt*/) {
    Nivel* n = nivel();
    const Jugador* j = n ? n->jugador.get() : nullptr;
    if (!j) return;
    const int col = static_cast<int>(j->position.x / Mapa::T);
    // Entries passed during an ambush are not lost: they stay in the list and fire on the first
    // step after it if they are still due.
    if (!n->en_emboscada()) _relatos_por_paso(col);
    if (n->arranque() && G.sala == 0 && !n->es_jefe()) _avisos_apertura(col);
    // Runs in every room, since it must follow the hero's mode at each step.
    _avisos_jalon(col);
}

void Relatos::_relatos_por_paso(int col) {
    const double t = nivel()->t_sala();
    // Goes backwards so that erasing an entry does not shift those still to be visited. When
    // several are due in one step, the last one listed is narrated first.
    for (int i = static_cast<int>(entradas_.size()) - 1; i >= 0; --i) {
        // A copy, because the erase below destroys the element before its name is used.
        const Entrada e = entradas_[static_cast<size_t>(i)];
        const bool toca = e.col < 0 ? eng::time_reached(t, RELATO_SIN_COLUMNA) : col >= e.col;
        if (!toca) continue;
        entradas_.erase(entradas_.begin() + i);
        narrar_relato(e.nombre);
    }
}

void Relatos::_avisos_apertura(int col) {
    Nivel* n = nivel();
    const Jugador* j = n->jugador.get();
    if (!avisos_apertura_.count("machete") && tree()) {
        for (eng::Node* nodo : tree()->get_nodes_in_group("enemigo")) {
            const auto* e = dynamic_cast<const eng::Node2D*>(nodo);
            const auto* g = dynamic_cast<const Golpeable*>(nodo);
            // The distance is measured in a straight line, not by column. A node that is not a
            // Golpeable has no life to check and counts as present.
            if (!e || (g && !g->vivo()) || (e->position - j->position).length() >= CERCA_MACHETE) continue;
            avisos_apertura_.insert("machete");
            _avisar("MACHETE", 1.6, "ataque");
            break;
        }
    }
    for (const AvisoColumna& a : AVISOS_COLUMNA) {
        if (col < a.col || avisos_apertura_.count(a.clave)) continue;
        avisos_apertura_.insert(a.clave);
        _avisar(texto_aviso(a.clave), a.dur, a.boton);
    }
}

// Day 1's second room, for a player who has won nothing yet: the ring pull, and the air jump
// right after it.
void Relatos::_avisos_jalon(int col) {
    const Nivel* n = nivel();
    const Jugador* j = n->jugador.get();
    const std::string modo = nombre_modo(j->modo);
    const bool acaba_jalon = modo_previo_ == "jalon" && modo == "normal";
    // Updated before the early return below, so the end of a pull is seen for one step only and a
    // stale mode never carries over from another room.
    modo_previo_ = modo;
    if (G.jornada != 1 || G.sala != 1 || G.superadas > 0) return;
    if (col >= COL_LECCION_JALON && !avisos_jalon_.count("latigo")) {
        avisos_jalon_.insert("latigo");
        _avisar("LÁTIGO: la argolla te jala", 2.4, "latigo");
    }
    if (acaba_jalon && !avisos_jalon_.count("salto")) {
        // Marked even when the pull ends on the ground, where no notice is shown: only the first
        // pull to end in normal mode can bring it.
        avisos_jalon_.insert("salto");
        if (!j->en_suelo()) {
            salto_vivo_ = true;
            _avisar("¡SALTO en el aire!", 1.8, "salto");
        }
    } else if (salto_vivo_ && j->en_suelo()) {
        // Landing without the air jump ends the hint; arma_usada("brinco") ends it when the jump
        // is made.
        salto_vivo_ = false;
        _resaltar("salto", false);
    }
}

// ------------------------------------------------------------------ notices and buttons

void Relatos::_resaltar(const std::string& boton, bool activo) {
    Main* m = G.main.get();
    // Without a root node or level touch controls the call has no effect, so callers need not
    // check for either.
    if (auto* t = m ? dynamic_cast<TactilNivel*>(m->tactil.get()) : nullptr) t->resaltar(boton, activo);
}

void Relatos::_avisar(const std::string& texto, double dur, const std::string& boton) {
    if (Nivel* n = nivel())
        if (HudNivel* h = n->hud()) h->aviso(texto, dur);
    if (!boton.empty()) _resaltar(boton, true);
}

void Relatos::arma_usada(const std::string& origen) {
    if (origen == "machete") {
        _resaltar("ataque", false);
    } else if (origen == "latigo") {
        _resaltar("latigo", false);
    } else if (origen == "china" || origen == "china_bendita") {
        _resaltar("china", false);
    } else if (origen == "quite") {
        _resaltar("quite", false);
        ++pulso_;  // the pending timer of the lesson's button no longer acts
        terminar_leccion();
    } else if (origen == "jalon") {
        _resaltar("latigo", false);
        // The pull also ends a slowed dash lesson, restoring the time scale at once instead of
        // waiting for the lesson's next frame check.
        terminar_leccion();
    } else if (origen == "brinco" && salto_vivo_) {
        salto_vivo_ = false;
        _resaltar("salto", false);
    }
}

void Relatos::al_salir() {
    for (const char* b : BOTONES_LECCION) _resaltar(b, false);
}
