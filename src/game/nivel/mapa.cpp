/*
 * Builds a room from its record and keeps it current as blocks break. cargar empties the map,
 * fills the grid of cell codes and derives from it the marks, the back wall, the depths, the
 * static bodies and the drawing. Queries read that grid directly, so a change to a cell shows in
 * the next answer. A hit goes from Bloque::romper to Mapa::agrietar or Mapa::romper, which update
 * grid and block state before asking for a redraw. CuerpoMapa nodes keep their own list of boxes
 * and mirror it into the physics world while they are in a tree.
 */
#include "nivel/mapa.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/scene_tree.h"
#include "engine/physics/physics_world.h"
#include "engine/util/rng.h"
#include "engine/util/utf8.h"
#include "fx/fx.h"
#include "nivel/mapa_dibujo.h"
#include "sonido/snd.h"

namespace {

constexpr float INF = std::numeric_limits<float>::infinity();
// Cells beyond this are never asked for; it keeps a wild point from overflowing an int.
constexpr float CELDA_LIMITE = 1.0e8f;

// A room cell's code: printable ASCII stays, everything else (controls, spaces, beyond ASCII)
// is air.
uint8_t codigo_de(char32_t c) {
    return (c <= 32 || c > 126) ? Mapa::C_AIRE : static_cast<uint8_t>(c);
}

// Floor, not truncation, keeps cells even across zero: v = -1 gives cell -1, where a plain cast
// would give 0. NaN would pass through clamp and make the cast undefined, so it becomes a cell far
// to the left or above.
int celda_eje(float v) {
    if (std::isnan(v)) return static_cast<int>(-CELDA_LIMITE);
    return static_cast<int>(std::clamp(std::floor(v / Mapa::T), -CELDA_LIMITE, CELDA_LIMITE));
}

}  // namespace

// ---------------------------------------------------------------- static bodies

CuerpoMapa::CuerpoMapa(std::string nombre, uint32_t capa) : eng::Node2D(std::move(nombre)), capa_(capa) {}

CuerpoMapa::~CuerpoMapa() { quitar_cuerpo(); }

// The list is the lasting record: a box added outside a tree waits there for _enter_tree, and one
// added inside also goes straight to the live body.
void CuerpoMapa::agregar_caja(eng::Rect2 caja, bool un_sentido, float margen) {
    eng::ShapeDef s{caja, un_sentido, margen};
    cajas_.push_back(s);
    if (mundo_ && cuerpo_ != eng::NO_BODY) mundo_->add_shape(cuerpo_, s);
}

void CuerpoMapa::set_capa(uint32_t capa) {
    capa_ = capa;
    if (mundo_ && cuerpo_ != eng::NO_BODY) mundo_->set_layer(cuerpo_, capa);
}

// Builds a new body from the stored boxes and layer, so a node can leave a tree and enter again
// without losing its shape. The position is read here, so it has to be set before entering.
void CuerpoMapa::_enter_tree() {
    quitar_cuerpo();
    mundo_ = &tree()->physics();
    cuerpo_ = mundo_->add_body(eng::BodyKind::Static, global_position(), id(), capa_, 0);
    for (const eng::ShapeDef& s : cajas_) mundo_->add_shape(cuerpo_, s);
}

void CuerpoMapa::_exit_tree() { quitar_cuerpo(); }

// Can be called repeatedly: after the first call cuerpo_ is NO_BODY and nothing more is removed.
// Leaving the tree, entering it and the destructor all rely on that.
void CuerpoMapa::quitar_cuerpo() {
    if (mundo_ && cuerpo_ != eng::NO_BODY) mundo_->remove_body(cuerpo_);
    mundo_ = nullptr;
    cuerpo_ = eng::NO_BODY;
}

// ---------------------------------------------------------------- blocks

Bloque::Bloque(Mapa* m, Celda c) : CuerpoMapa("bloque", Mapa::CAPA_TERRENO), mapa(m), celda(c) {
    position = Mapa::centro_celda(c);
    // Relative to the node, which stands at the cell's centre: from -16 to 16 on both axes. caja()
    // gives the same square in world pixels, so cell (2, 1) starts at (64, 32).
    agregar_caja({-Mapa::T / 2.0f, -Mapa::T / 2.0f, float(Mapa::T), float(Mapa::T)});
    add_to_group("rompible");
}

eng::Rect2 Bloque::caja() const {
    const eng::Vec2 c = Mapa::centro_celda(celda);
    return {c.x - Mapa::T / 2.0f, c.y - Mapa::T / 2.0f, float(Mapa::T), float(Mapa::T)};
}

// With GOLPES_BLOQUE at 2, the first hit leaves aguante at 1 and cracks the block, and the second
// leaves 0 and breaks it. A broken block lives on until its queued deletion, so the guard ignores
// further hits on it.
void Bloque::romper(int dir) {
    Mapa* m = mapa.get();
    if (!m || is_queued_for_deletion()) return;
    --aguante;
    if (aguante > 0) m->agrietar(celda, dir);
    else m->romper(celda);
}

// ---------------------------------------------------------------- loading

Mapa::Mapa() : eng::Node2D("mapa") { set_process(false); }

Mapa::~Mapa() = default;

std::vector<lector_nivel::Sala> Mapa::leer_archivo(const std::string& ruta) {
    return lector_nivel::leer_archivo(ruta);
}

void Mapa::_vaciar() {
    // Children leave now (their bodies go with them) and are destroyed at the end of the frame,
    // so a caller still walking a snapshot of the old blocks never touches freed memory.
    while (child_count() > 0) {
        std::shared_ptr<eng::Node> viejo(remove_child(child(child_count() - 1)));
        // The empty lambda exists only to hold the last reference until the deferred call is done.
        // Outside a tree nobody holds it, and the child dies at the end of this pass.
        if (eng::SceneTree* t = tree()) t->call_deferred([viejo] {});
    }
    grid_.clear();
    prof_.clear();
    marcas_.clear();
    pared_.clear();
    bloques_.clear();
    agrietados_.clear();
    // These pointed at children removed above, so they must not outlive the loop.
    solido_ = plataformas_ = nullptr;
    trozos_.clear();
    frentes_.clear();
    trozos_x_ = 0;
    atlas_.reset();
    ancho = alto = 0;
    oscuro_ = lados_llenos_ = false;
    fase_ = 0;
    reloj_liquido_ = 0.0;
    set_process(false);
}

// The order matters: the grid has to be complete before _indexar, _medir_profundidad and
// _crear_colisiones, which all read it.
void Mapa::cargar(const lector_nivel::Sala& sala, const std::string& tema_sala) {
    _vaciar();
    tema = tema_sala;
    attrs = sala.attrs;
    leyenda = sala.leyenda;

    std::vector<std::u32string> filas;
    filas.reserve(sala.filas.size());
    for (const std::string& f : sala.filas) {
        filas.push_back(eng::utf8::decode(f));
        ancho = std::max(ancho, static_cast<int>(filas.back().size()));
    }
    alto = static_cast<int>(filas.size());
    // With no cells, dentro is false everywhere and no bodies or drawing are made. Both sizes go
    // to zero together, even if the record had rows without width.
    if (ancho == 0 || alto == 0) {
        ancho = alto = 0;
        return;
    }
    grid_.assign(static_cast<size_t>(ancho) * alto, C_AIRE);
    for (int y = 0; y < alto; ++y)
        for (int x = 0; x < static_cast<int>(filas[y].size()); ++x)
            grid_[static_cast<size_t>(y) * ancho + x] = codigo_de(filas[y][x]);

    auto it = attrs.find("oscuro");
    oscuro_ = it != attrs.end() && it->second == "1";
    // 896 pixels are 28 cells, so rooms of 27 columns or fewer get the margins.
    lados_llenos_ = ancho_px() < VISTA_MAX;
    _indexar();
    _medir_profundidad();
    _cargar_atlas();
    _crear_colisiones();
    _crear_dibujo();
}

// Collects marks and back wall in one pass; going row by row is what puts each mark list in
// reading order. A run of cells between air, solid or liquid belongs to the wall if it holds at
// least one ":". In "#:o:." cells 1 to 3 are wall, including the "o"; in "#o." none is.
void Mapa::_indexar() {
    for (int y = 0; y < alto; ++y) {
        int inicio = 0;
        bool con_pared = false;
        // One extra column of air closes the last run.
        for (int x = 0; x <= ancho; ++x) {
            const uint8_t c = x < ancho ? codigo(x, y) : C_AIRE;
            if (x < ancho && c != C_AIRE && c != C_SOLIDO && c != C_PARED)
                marcas_[std::string(1, static_cast<char>(c))].push_back({x, y});
            const bool corta = c == C_AIRE || c == C_SOLIDO || c == C_LIQUIDO;
            if (!corta) {
                con_pared = con_pared || c == C_PARED;
                continue;
            }
            if (con_pared)
                for (int i = inicio; i < x; ++i) pared_.insert({i, y});
            inicio = x + 1;
            con_pared = false;
        }
    }
}

int Mapa::profundidad(Celda c) const {
    if (!dentro(c.x, c.y)) return 0;
    const uint8_t p = prof_[static_cast<size_t>(c.y) * ancho + c.x];
    return p > PROFUNDIDAD_MAX ? 255 : p;
}

namespace {

// d[x] = min(d[x], de[x] + 1) over n cells: a sweep down (or up) the grid, one row from the next.
void bajar(uint8_t* d, const uint8_t* de, size_t n) {
    size_t x = 0;
#if defined(__SSE2__)
    // Sixteen cells at a time, with the loop below taking the rest: for n = 40, two batches and
    // then 8 single cells. Values here never exceed 5, so adding one cannot wrap a byte.
    const __m128i uno = _mm_set1_epi8(1);
    for (; x + 16 <= n; x += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        const __m128i u = _mm_add_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(de + x)), uno);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_min_epu8(v, u));
    }
#endif
    for (; x < n; ++x) d[x] = std::min(d[x], static_cast<uint8_t>(de[x] + 1));
}

// d[x] = min over k in [0, 4] of t[x + paso * k] + k: the same row swept left to right (paso
// -1) or right to left (paso 1) when no value exceeds 5, so no cell gains from a farther one.
void a_lo_largo(uint8_t* d, const uint8_t* t, size_t n, int paso) {
    // Reads up to four cells past the row on the side paso points to, so t needs that much
    // padding. With paso -1, the row 0 5 5 5 5 5 becomes 0 1 2 3 4 5.
    size_t x = 0;
#if defined(__SSE2__)
    for (; x + 16 <= n; x += 16) {
        __m128i m = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + x));
        for (int k = 1; k <= 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + x + paso * k));
            m = _mm_min_epu8(m, _mm_add_epi8(v, _mm_set1_epi8(static_cast<char>(k))));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), m);
    }
#endif
    for (; x < n; ++x) {
        uint8_t m = t[x];
        for (int k = 1; k <= 4; ++k) m = std::min(m, static_cast<uint8_t>(t[x + paso * k] + k));
        d[x] = m;
    }
}

}  // namespace

void Mapa::_medir_profundidad() {
    // How far each solid cell lies from the open air (steps across or down the grid, up to
    // PROFUNDIDAD_MAX; deeper cells keep one more, read as 255), in two sweeps: from the top left, then from
    // the bottom right, each cell takes one more than its best neighbour already swept.
    // Beyond the room's edges there is no air.
    static_assert(PROFUNDIDAD_MAX == 4, "a row sweep looks four cells along");
    // Five rather than 255, because 255 + 1 would wrap to 0 in a byte and make a deep cell look
    // like air.
    constexpr uint8_t LEJOS = PROFUNDIDAD_MAX + 1;
    prof_.resize(grid_.size());
    {
        // Starting values: LEJOS for "#", 0 for everything else. Breakable blocks count as open,
        // so breaking one later changes no depth and prof_ needs no update.
        const uint8_t* g = grid_.data();
        uint8_t* d = prof_.data();
        const size_t n = grid_.size();
        size_t i = 0;
#if defined(__SSE2__)
        const __m128i solido = _mm_set1_epi8(static_cast<char>(C_SOLIDO)), lejos = _mm_set1_epi8(LEJOS);
        for (; i + 16 <= n; i += 16) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + i));
            // The comparison gives 0xFF where the cell is solid and 0 elsewhere; the AND turns
            // that into 5 or 0.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(_mm_cmpeq_epi8(c, solido), lejos));
        }
#endif
        for (; i < n; ++i) d[i] = g[i] == C_SOLIDO ? LEJOS : 0;
    }
    const size_t w = static_cast<size_t>(ancho);
    // A row is swept along from a copy with four far cells on each side.
    std::vector<uint8_t> copia(w + 8, LEJOS);
    auto a_lo_largo_fila = [&](uint8_t* fila, int paso) {
        // The four cells on each side stay at LEJOS, so the room's edges never pass for air.
        std::copy(fila, fila + w, copia.begin() + 4);
        a_lo_largo(fila, copia.data() + 4, w, paso);
    };
    for (int y = 0; y < alto; ++y) {
        uint8_t* fila = prof_.data() + static_cast<size_t>(y) * w;
        // The row above is already finished, and its values must come down before the sweep along
        // the row so that they spread sideways too.
        if (y > 0) bajar(fila, fila - w, w);
        a_lo_largo_fila(fila, -1);
    }
    // The second sweep completes the first. For air up and to the right, the first sweep carried 1
    // down to the right-hand neighbour, and this one carries 2 over to the cell.
    for (int y = alto - 1; y >= 0; --y) {
        uint8_t* fila = prof_.data() + static_cast<size_t>(y) * w;
        if (y < alto - 1) bajar(fila, fila + w, w);
        a_lo_largo_fila(fila, 1);
    }
}

// ---------------------------------------------------------------- collision

void Mapa::_crear_colisiones() {
    solido_ = make_child<CuerpoMapa>("solido", CAPA_TERRENO);
    // Solid runs grow downward while the next row repeats exactly the same span. Both lists
    // stay sorted by span (a row's spans come left to right and never overlap), so a row is
    // matched against the open ones in one walk, and boxes close in span order.
    using Tramo = std::pair<int, int>;                     // span [x0, x1)
    std::vector<std::pair<Tramo, int>> abiertos, siguen;  // span -> opening row
    std::vector<Tramo> tramos;
    // The extra row past the bottom has no spans, so it closes every box still open.
    for (int y = 0; y <= alto; ++y) {
        tramos.clear();
        for (int x = 0; y < alto && x < ancho;) {
            if (codigo(x, y) != C_SOLIDO) {
                ++x;
                continue;
            }
            int x1 = x;
            while (x1 < ancho && codigo(x1, y) == C_SOLIDO) ++x1;
            tramos.push_back({x, x1});
            x = x1;
        }
        siguen.clear();
        size_t j = 0;
        // Example with rows "##.", "##.", "###": span [0, 2) opens at row 0 and continues through
        // row 1. Row 2 has [0, 3), which does not match, so a 64 x 64 box closes and a new span
        // opens at row 2, later becoming a 96 x 32 box at y = 64.
        for (const auto& [tramo, y0] : abiertos) {
            while (j < tramos.size() && tramos[j] < tramo) siguen.push_back({tramos[j++], y});
            if (j < tramos.size() && tramos[j] == tramo) {
                siguen.push_back({tramos[j++], y0});
                continue;
            }
            const auto [x0, x1] = tramo;
            solido_->agregar_caja({float(x0 * T), float(y0 * T), float((x1 - x0) * T), float((y - y0) * T)});
        }
        while (j < tramos.size()) siguen.push_back({tramos[j++], y});
        abiertos.swap(siguen);
    }
    // A room 10 rows high gets walls 4416 pixels tall, from -2048 to 2368, each one cell thick and
    // just outside the grid.
    const float alto_muro = float(alto_px()) + 2 * MURO_EXTRA;
    solido_->agregar_caja({-float(T), -MURO_EXTRA, float(T), alto_muro});
    solido_->agregar_caja({float(ancho_px()), -MURO_EXTRA, float(T), alto_muro});

    plataformas_ = make_child<CuerpoMapa>("plataformas", CAPA_PLATAFORMAS);
    for (int y = 0; y < alto; ++y) {
        for (int x = 0; x < ancho;) {
            if (codigo(x, y) != C_PLATAFORMA) {
                ++x;
                continue;
            }
            int x1 = x;
            while (x1 < ancho && codigo(x1, y) == C_PLATAFORMA) ++x1;
            // One box per run and row, never merged downward: each row needs its own thin one-way
            // top.
            plataformas_->agregar_caja({float(x * T), float(y * T), float((x1 - x) * T), ALTO_PLATAFORMA}, true,
                                       MARGEN_PLATAFORMA);
            x = x1;
        }
    }

    // Each block has its own body instead of joining the merged boxes, so one can go without
    // rebuilding the rest.
    for (const Celda& c : celdas("B")) bloques_[c] = make_child<Bloque>(this, c);
}

// ---------------------------------------------------------------- queries

Celda Mapa::celda_de(eng::Vec2 p) { return {celda_eje(p.x), celda_eje(p.y)}; }

eng::Vec2 Mapa::centro_celda(Celda c) { return {float(c.x * T + T / 2), float(c.y * T + T / 2)}; }

eng::Vec2 Mapa::pies_celda(Celda c) { return {float(c.x * T + T / 2), float(c.y * T + T)}; }

std::string Mapa::simbolo(Celda c) const {
    if (!dentro(c.x, c.y)) return ".";
    return std::string(1, static_cast<char>(codigo(c.x, c.y)));
}

bool Mapa::es_solido(Celda c) const {
    // Testing the column first makes the corners beside the room solid too, above and below it.
    if (c.x < 0 || c.x >= ancho) return true;
    if (c.y < 0 || c.y >= alto) return false;
    const uint8_t k = codigo(c.x, c.y);
    return k == C_SOLIDO || k == C_BLOQUE;
}

bool Mapa::es_plataforma(Celda c) const { return dentro(c.x, c.y) && codigo(c.x, c.y) == C_PLATAFORMA; }

// Walks down from the cell holding p, or from row 0 when p is above the room. A point inside a
// solid cell gets that cell's top, which lies above it.
float Mapa::suelo_bajo(eng::Vec2 p, float max_dist) const {
    const Celda c = celda_de(p);
    if (c.x < 0 || c.x >= ancho) return INF;
    for (int y = std::max(c.y, 0); y < alto; ++y) {
        const float tope = float(y * T);
        if (tope - p.y > max_dist) return INF;
        const uint8_t k = codigo(c.x, y);
        if (k == C_SOLIDO || k == C_BLOQUE) return tope;
        // A platform counts only if its top is at most half a pixel above p. With a top at 96, p.y
        // = 96 lands on it, while p.y = 100 is already past it and the search goes on below.
        if (k == C_PLATAFORMA && tope >= p.y - 0.5f) return tope;
    }
    return INF;
}

const std::vector<Celda>& Mapa::celdas(std::string_view s) const {
    // Gives unknown symbols an empty list to refer to. A list from marcas_ lasts only until the
    // next load.
    static const std::vector<Celda> NINGUNA;
    auto it = marcas_.find(std::string(s));
    return it == marcas_.end() ? NINGUNA : it->second;
}

std::vector<eng::Vec2> Mapa::marcas(std::string_view s) const {
    std::vector<eng::Vec2> out;
    for (const Celda& c : celdas(s)) out.push_back(pies_celda(c));
    return out;
}

std::vector<Mapa::MarcaEnemigo> Mapa::marcas_enemigos() const {
    std::vector<MarcaEnemigo> out;
    for (char d = '1'; d <= '9'; ++d) {
        const std::string digito(1, d);
        auto it = leyenda.find(digito);
        // A digit missing from the legend still yields an enemy, of type "esqueleto".
        const std::string tipo = it != leyenda.end() ? it->second : "esqueleto";
        for (const Celda& c : celdas(digito)) out.push_back({tipo, pies_celda(c)});
    }
    return out;
}

// ---------------------------------------------------------------- breakable blocks

Bloque* Mapa::bloque(Celda c) const {
    auto it = bloques_.find(c);
    return it == bloques_.end() ? nullptr : it->second;
}

void Mapa::agrietar(Celda c, int dir) {
    if (!dentro(c.x, c.y) || codigo(c.x, c.y) != C_BLOQUE) return;
    agrietados_.insert(c);
    _redibujar(c);
    // The sparks start 10 pixels from the centre on the side the attack came from: for dir = 1, to
    // the left.
    if (Efectos* fx = Fx())
        fx->chispas(centro_celda(c) - eng::Vec2{10.0f * float(dir), 0.0f}, COL_BLOQUE.lightened(0.25f), 4, 90.0);
    Snd().sfx("hit", 0.7, 0.8);
}

void Mapa::romper(Celda c) {
    if (!dentro(c.x, c.y) || codigo(c.x, c.y) != C_BLOQUE) return;
    // Turning the cell to air first opens it to the queries at once, and makes a second call for
    // the same cell return at the guard. marcas_ is left as loaded.
    grid_[static_cast<size_t>(c.y) * ancho + c.x] = C_AIRE;
    agrietados_.erase(c);
    if (Bloque* b = bloque(c)) {
        b->remove_from_group("rompible");
        // queue_free deletes the node later, so until then layer 0 and leaving the group take it
        // out of play.
        b->set_capa(0);
        b->queue_free();
        bloques_.erase(c);
    }
    _redibujar(c);
    const eng::Vec2 centro = centro_celda(c);
    if (Efectos* fx = Fx()) {
        fx->chispas(centro, COL_BLOQUE.lightened(0.2f), 9, 150.0);
        fx->polvo(centro + eng::Vec2{0.0f, 12.0f}, 4);
    }
    Snd().sfx("hit", 0.55, 1.0);
    // Loot falls about one time in three. The random number is drawn only when the level is a
    // NivelMapa, so other levels do not advance the global generator here.
    if (auto* n = dynamic_cast<NivelMapa*>(nivel.get()))
        if (eng::Rng::global().next_u32() % 3 == 0) n->soltar(centro);
}
