// The enemy base: set-up, the physics step, wake and sleep, spawn-in, stun, contact, hits,
// death with its effects, drop and song points, the flash, and the state-machine helpers.
#include "actores/enemigo.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "actores/jugador/jugador.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics_world.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "engine/util/rng.h"
#include "fx/fx.h"
#include "nivel/mapa.h"
#include "nivel/nivel.h"
#include "sonido/snd.h"

namespace {

struct FilaMateria {
    std::string_view tipo;
    const char* materia;
};
constexpr std::array<FilaMateria, 4> MATERIAS{{
    {"esqueleto", "hueso"},
    {"lanzahuesos", "hueso"},
    {"anima", "anima"},
    {"luzmala", "fuego"},
}};

constexpr double SOPLO_POLVO = 0.1;       // s between dust puffs while a walker rises
constexpr float ANCHO_MIN = 6;            // px, the smallest collision shape side
constexpr double Y_SIN_MAPA = 2000;       // px below the start without a map
constexpr double SUENO_FACTOR = 1.5, SUENO_MARGEN = 60;
constexpr eng::Vec2 APLASTE_GOLPE{1.25f, 0.8f};
constexpr eng::Vec2 APLASTE_MUERTE{1.3f, 0.15f};
constexpr eng::Color HUESO_CLARO{0.92f, 0.88f, 0.78f};
constexpr eng::Color SANGRE_HUESO{0.25f, 0.02f, 0.02f};
constexpr eng::Color CHISPA_FUEGO{1.0f, 0.55f, 0.15f};
constexpr eng::Color ASTILLA_MADERA{0.45f, 0.3f, 0.18f};

int signo(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

std::string Enemigo::materia_de_tipo(std::string_view tipo) {
    for (const FilaMateria& f : MATERIAS)
        if (f.tipo == tipo) return f.materia;
    // A type outside the table counts as flesh, for sounds and death effects alike.
    return "carne";
}

Enemigo::Enemigo() : eng::Node2D("enemigo") {}

Enemigo::~Enemigo() = default;

// ------------------------------------------------------------------ set-up

void Enemigo::_enter_tree() {
    add_to_group("enemigo");
    _config();
    // The order matters: the type falls back to the component name, and the material is then
    // looked up from that type. Both fill in only what is still empty after _config().
    if (tipo_.empty()) tipo_ = componente_;
    if (materia_.empty()) materia_ = materia_de_tipo(tipo_);
    // Only the default colour is replaced; a blood colour chosen earlier stays.
    if (tipo_ == "cadaver" && color_sangre_ == SANGRE) color_sangre_ = SANGRE_CADAVER;

    eng::PhysicsWorld& w = tree()->physics();
    // A flyer's body collides with nothing of its own accord, as its mask is empty:
    // _physics_process() moves it by adding the velocity to the position.
    _cuerpo = w.add_body(eng::BodyKind::Kinematic, position, id(), CAPA, vuela_ ? 0u : MASCARA_ANDA);
    // The shape is placed as in caja(): centred on the position for a flyer, standing on it for a
    // walker. Its sides have a minimum that caja() does not apply.
    const float fw = std::max(tam.x, ANCHO_MIN), fh = std::max(tam.y, ANCHO_MIN);
    w.add_shape(_cuerpo, vuela_ ? eng::Rect2{-fw / 2, -fh / 2, fw, fh} : eng::Rect2{-fw / 2, -fh, fw, fh});

    _construir_sprite();

    const Nivel* n = nivel_();
    const Mapa* m = n ? n->mapa() : nullptr;
    // The depth at which a walker counts as fallen out of the world: below the map's lower edge
    // or, without a map, a fixed distance under the start.
    _y_limite = m ? m->alto_px() + MURO_BAJO_MAPA : position.y + Y_SIN_MAPA;

    _preparado();

    if (entrada > 0) {
        // The full length is kept because `entrada` itself counts down and the picture needs the
        // fraction done. Painting at once keeps the finished figure from showing before the first
        // step.
        _entrada_total = entrada;
        activo = true;
        _pintar_entrada();
    }
}

void Enemigo::_exit_tree() {
    if (eng::SceneTree* tr = tree()) tr->physics().remove_body(_cuerpo);
    // With the handle cleared, en_suelo() answers false instead of asking about a removed body.
    _cuerpo = eng::NO_BODY;
}

std::unique_ptr<Anim> Enemigo::crear_sprite() { return std::make_unique<Anim>(); }

void Enemigo::_construir_sprite() {
    // anims() can bring control here again, so the sprite is created once and afterwards only
    // configured anew.
    if (!spr) {
        spr = add_child(crear_sprite());
        spr->material = material_destello();
    }
    TablaAnim tabla = _tabla;
    // Without a table there is a single row, "quieto", whose strip is named after the type:
    // "en_anima" for "anima".
    if (tabla.empty()) tabla = {{"quieto", FilaAnim{"en_" + tipo_, 1, true, {}}}};
    spr->configurar(tabla, !vuela_, color, tam);
    // Starts the animation asked for before the sprite existed, if the table has it, and otherwise
    // the first row.
    const bool tiene = std::any_of(tabla.begin(), tabla.end(), [&](const auto& f) { return f.first == _anim_pedida; });
    spr->reproducir(tiene ? _anim_pedida : tabla.front().first, true);
    spr->mirar(dir);
    _dir_sprite = dir;
}

void Enemigo::anims(TablaAnim tabla) {
    _tabla = std::move(tabla);
    // Before the sprite exists the table is merely stored; _enter_tree() builds the sprite from it
    // later.
    if (spr) _construir_sprite();
}

void Enemigo::anim(const std::string& nombre, bool reiniciar) {
    if (!spr) {
        // Only the latest request is remembered until _construir_sprite() can play it.
        _anim_pedida = nombre;
        return;
    }
    // Without a table of its own the enemy has just the fallback row, so requests by name are
    // dropped.
    if (!_tabla.empty()) spr->reproducir(nombre, reiniciar);
}

bool Enemigo::poner(const std::string& clave, const eng::Json& v) {
    // The base gets the first try, so the names it knows are settled there and the chain below
    // holds just those it refused.
    if (EnemigoNivel::poner(clave, v)) return true;
    using namespace eng::jsonu;
    if (clave == "hp") hp = static_cast<int>(as_num(v, hp));
    else if (clave == "dano") dano = static_cast<int>(as_num(v, dano));
    else if (clave == "peso") peso = as_num(v, peso);
    else if (clave == "vel") vel = as_num(v, vel);
    else if (clave == "rango_activo") rango_activo = as_num(v, rango_activo);
    else if (clave == "rango_activo_y") rango_activo_y = as_num(v, rango_activo_y);
    else if (clave == "tipo") {
        // The type names the strip and the kind others test for: a plain name or nothing.
        const std::string t = as_str(v, tipo_);
        if (eng::files::is_plain_name(t)) tipo_ = t;
        else eng::warnf("enemigo: tipo rechazado: '%s' no es un nombre de recurso", t.c_str());
    }
    else if (clave == "materia") materia_ = as_str(v, materia_);
    else if (clave == "invulnerable") invulnerable = as_flag(v);
    else if (clave == "contacto") contacto = as_flag(v);
    else if (clave == "activo") activo = as_flag(v);
    else if (clave == "aturdido") aturdido = as_num(v, aturdido);
    else if (clave == "dir") dir = as_num(v, dir) < 0 ? -1 : 1;
    else if (clave == "inmune_a" && v.is_array()) {
        // The new list replaces the old one whole. A value that is not an array never gets here
        // and is answered like an unknown name.
        inmune_a.clear();
        for (const eng::Json& o : v) inmune_a.push_back(as_str(o));
    } else return false;
    return true;
}

// ------------------------------------------------------------------ the step

void Enemigo::_physics_process(double dt) {
    // The checks go in order: dead, frozen, entering, asleep, stunned, and the first that holds
    // decides the step. A dying enemy stays in the tree while it fades, so this one keeps it from
    // moving or hurting.
    if (!vivo_) return;
    const Nivel* n = nivel_();
    if (n && n->congelado()) {
        // The struck one trembles through the hit-stop.
        if (_destello > 0 && spr) spr->position.x = static_cast<float>(eng::Rng::global().randi_range(-1, 1));
        return;
    }
    // Undoes the sideways tremble left by the hit-stop.
    if (spr) spr->position.x = 0;
    if (entrada > 0) {
        _paso_entrada(dt);
        return;
    }
    // Runs ahead of the sleep check so that a flash still fades on an enemy that has dozed off.
    _tic_visual(dt);
    _vigilar_sueno();
    if (!activo) {
        _paso_dormido(dt);
        return;
    }
    if (aturdido > 0) {
        // `t` stands still during the stun, so a behaviour timed by it resumes where it was. The
        // push of the hit is braked meanwhile; a walker in the air keeps its horizontal speed
        // until it lands.
        aturdido = std::max(0.0, aturdido - dt);
        if (vuela_) acercar_vel({}, FRENO_ATURDIDO_VUELA, dt);
        else if (en_suelo()) velocity.x = static_cast<float>(eng::move_toward(velocity.x, 0, FRENO_ATURDIDO_SUELO * dt));
    } else {
        t += dt;
        _ia(dt);
        // The behaviour may have ended this enemy, which must then neither move nor hurt.
        if (!vivo_ || is_queued_for_deletion()) return;
    }
    if (vuela_) position += velocity * static_cast<float>(dt);
    else {
        _caer_y_deslizar(dt);
        if (_bajo_el_limite()) return;
    }
    if (spr && dir != _dir_sprite) {
        spr->mirar(dir);
        _dir_sprite = dir;
    }
    // Tested after the move, with the box in its new place. A stunned enemy gets here too; one
    // asleep or entering does not.
    if (contacto && dano > 0 && n) nivel_()->herir_jugador(caja(), dano, position.x);
}

// The squash after a hit eases back on the frame clock.
void Enemigo::_process(double dt) {
    // Once the death tween runs, the scale belongs to it. Until then the squash eases back in a
    // straight line: with half the time left the scale is 1.125 by 0.9.
    if (_aplaste <= 0 || !spr || _muriendo) return;
    _aplaste = std::max(0.0, _aplaste - dt);
    const float k = static_cast<float>(_aplaste / DESTELLO_GOLPE);
    spr->scale = eng::Vec2{1, 1} + (APLASTE_GOLPE - eng::Vec2{1, 1}) * k;
}

void Enemigo::_caer_y_deslizar(double dt) {
    velocity.y = static_cast<float>(std::min(velocity.y + GRAVEDAD * dt, CAIDA_MAX));
    eng::PhysicsWorld& w = tree()->physics();
    // The position may have been written from outside since the last step, so the body is brought
    // to it before sliding; afterwards the body's place is the one that counts.
    if (w.position(_cuerpo) != position) w.set_position(_cuerpo, position);
    const eng::SlideResult r = w.move_and_slide(_cuerpo, velocity, static_cast<float>(dt));
    velocity = r.velocity;
    position = w.position(_cuerpo);
}

bool Enemigo::_bajo_el_limite() {
    if (position.y <= _y_limite) return false;
    retirar();
    return true;
}

// Goes without effects, drop or points, unlike morir(). Both test and clear `vivo_`, so whichever
// comes first shuts out the other.
void Enemigo::retirar() {
    if (!vivo_) return;
    vivo_ = false;
    remove_from_group("enemigo");
    queue_free();
}

void Enemigo::_paso_entrada(double dt) {
    const double antes = entrada;
    entrada = std::max(0.0, entrada - dt);
    if (!vuela_) {
        // Puffs when the time left crosses a multiple of the interval: from 0.52 to 0.49 the count
        // of tenths drops from 5 to 4. The small epsilon steadies values that land on a multiple.
        if (std::floor(antes / SOPLO_POLVO - eng::TIME_EPS) != std::floor(entrada / SOPLO_POLVO - eng::TIME_EPS))
            if (Efectos* fx = Fx()) fx->polvo(position, 3);
        velocity.x = 0;
        _caer_y_deslizar(dt);
        if (_bajo_el_limite()) return;
    }
    _pintar_entrada();
}

void Enemigo::_pintar_entrada() {
    if (!spr) return;
    // Runs from 0 at the start to 1 at the end; the lower bound avoids dividing by zero.
    const double k = 1.0 - entrada / std::max(_entrada_total, 0.01);
    if (vuela_) {
        spr->modulate.a = static_cast<float>(std::clamp(k, 0.0, 1.0));
        return;
    }
    // A walker climbs out of the ground: the picture is lowered and its part still below the
    // floor line (the feet) is not drawn, so nothing of it shows inside the dirt.
    spr->position.y = entrada > 0 ? static_cast<float>(std::round(tam.y * (1.0 - k))) : 0.0f;
    // Halfway through, a walker 20 px tall is lowered by 10. That shift is divided by the vertical
    // scale before the cut, and a scale near zero is taken as 1.
    const float escala = std::abs(spr->scale.y) > 0.01f ? std::abs(spr->scale.y) : 1.0f;
    spr->ocultar_abajo(spr->position.y / escala);
}

void Enemigo::_tic_visual(double dt) {
    _reloj += dt;
    // A hit flash wins over the attack warning, and with neither the tint is cleared.
    if (_destello > 0) {
        _destello = std::max(0.0, _destello - dt);
        _pintar_destello(_destello > eng::TIME_EPS ? 1.0f : 0.0f, eng::WHITE);
    } else if (avisando) {
        // Lit in the first half of each period. The clock runs on regardless of `avisando`, so a
        // warning may begin in either half.
        const bool encendido = eng::fposmod(_reloj + eng::TIME_EPS, PERIODO_AVISO) < PERIODO_AVISO / 2;
        _pintar_destello(encendido ? FUERZA_AVISO : 0.0f, TINTE_AVISO);
    } else {
        _pintar_destello(0.0f, eng::WHITE);
    }
}

void Enemigo::_pintar_destello(float fuerza, eng::Color tinte) {
    // Avoids rewriting the material on every step. At zero strength the tint does not show, so it
    // is not compared.
    if (fuerza == _fuerza && (fuerza == 0 || (spr && spr->material.tinte == tinte))) return;
    _fuerza = fuerza;
    if (spr) spr->material = {fuerza, tinte};
}

void Enemigo::_vigilar_sueno() {
    // With no hero around, jugador_pos() gives this enemy's own centre and the distance is zero,
    // which never puts it to sleep.
    const eng::Vec2 d = jugador_pos() - centro();
    if (activo) {
        // Falling asleep takes a longer distance than waking: a range of 200 wakes within 200 and
        // sleeps beyond 1.5 * 200 + 60 = 360. The gap keeps an enemy at the boundary from
        // switching back and forth.
        if (std::abs(d.x) > SUENO_FACTOR * rango_activo + SUENO_MARGEN ||
            std::abs(d.y) > SUENO_FACTOR * rango_activo_y + SUENO_MARGEN)
            activo = false;
    } else if (std::abs(d.x) < rango_activo && std::abs(d.y) < rango_activo_y) {
        activo = true;
    }
}

void Enemigo::_paso_dormido(double dt) {
    // A sleeping flyer hangs where it is; a walker still falls, and is removed if it drops below
    // the limit.
    if (vuela_) return;
    velocity.x = 0;
    _caer_y_deslizar(dt);
    _bajo_el_limite();
}

// ------------------------------------------------------------------ hits and death

bool Enemigo::recibir(int dmg, int dir_golpe, const std::string& origen) {
    if (!vivo_ || invulnerable || entrada > 0) return false;
    if (std::find(inmune_a.begin(), inmune_a.end(), origen) != inmune_a.end()) return false;
    hp -= dmg;
    // A hit wakes it even when the hero is outside the waking range.
    activo = true;
    _destello = DESTELLO_GOLPE;
    const bool fuerte = dmg >= GOLPE_FUERTE;
    if (peso > 0) {
        // The maximum keeps a light blow from shortening a longer stun. Weight above 1 adds no
        // stun but does add push: with `peso` 2 the stun is the normal one and the push double,
        // with 0.5 both are halved.
        aturdido = std::max(aturdido, (fuerte ? ATURDE_FUERTE : ATURDE_NORMAL) * std::min(peso, 1.0));
        // A hit without direction leaves the horizontal speed alone.
        if (dir_golpe != 0) velocity.x = static_cast<float>(dir_golpe * EMPUJE * peso * (fuerte ? 1.5 : 1.0));
        // Negative is upward. Flyers are always lifted and a strong hit lifts a walker even in
        // mid-air, while a normal one does so only from the floor.
        if (vuela_) velocity.y = static_cast<float>(-50 * peso);
        else if (fuerte) velocity.y = static_cast<float>(-140 * peso);
        else if (en_suelo()) velocity.y = static_cast<float>(-90 * peso);
    }
    _aplaste = DESTELLO_GOLPE;
    if (spr) spr->scale = APLASTE_GOLPE;
    // The hook runs after the damage is taken and before `hp` is tested, so the test sees whatever
    // it changed.
    _al_recibir(dmg, dir_golpe);
    if (hp <= 0) {
        morir();
    } else {
        if (fuerte) Snd().golpe_fuerte();
        else Snd().sfx("hit");
        const std::string m = materia();
        if (m == "carne") Snd().sfx("sangre");
        else if (m == "hueso") Snd().sfx("hit", 1.25, 0.5);
        else if (m == "anima") Snd().sfx("anima", 1.3);
    }
    return true;
}

void Enemigo::morir() {
    if (!vivo_) return;
    // Cleared before anything else, so a second call from an effect or a hook stops at the check
    // above; leaving the group takes the enemy out of the hero's targets.
    vivo_ = false;
    remove_from_group("enemigo");
    const eng::Vec2 c = centro();
    // Remains fly the way the enemy was moving, which after a blow is the way it was pushed. One
    // standing still sheds them behind its back.
    const int d = velocity.x != 0 ? signo(velocity.x) : -dir;
    _efectos_muerte(c, d);
    Snd().sfx("enemy_die", eng::Rng::global().randf_range(0.9, 1.1));

    // The soul wisp rises after the enemy is gone: the timer keeps only the point.
    if (eng::SceneTree* tr = tree()) {
        const double tono = eng::Rng::global().randf_range(1.0, 1.25);
        tr->create_timer(ANIMA_TRAS, false)->timeout.connect([c, tono] {
            if (Efectos* fx = Fx()) fx->anima(c);
            Snd().sfx("anima", tono);
        });
    }
    if (Nivel* n = nivel_()) {
        // "nada" suppresses the drop alone; the points are added either way.
        if (botin != "nada") n->soltar(c + eng::Vec2{0.25f, 0}, botin);
        n->sumar_copla(COPLA_MUERTE);
    }
    _al_morir();

    _pintar_destello(1.0f, eng::WHITE);
    // Without a picture or a tree there is nothing to fade, so the node goes at once.
    if (!spr || !is_inside_tree()) {
        queue_free();
        return;
    }
    _muriendo = true;
    eng::Tween* tw = create_tween();
    tw->set_physics(true).set_parallel(true);
    tw->tween_property(&spr->scale, APLASTE_MUERTE, MUERTE_DUR);
    tw->tween_property(&spr->modulate.a, 0.0f, MUERTE_DUR);
    // Flattening and fading run side by side, and the chain makes the removal wait for both.
    tw->chain();
    tw->tween_callback([this] { queue_free(); });
}

void Enemigo::_efectos_muerte(eng::Vec2 c, int d) {
    Efectos* fx = Fx();
    if (!fx) return;
    const std::string m = materia();
    if (m == "hueso") {
        fx->astillas(c, d, 10);
        fx->astillas(c - eng::Vec2{0, 0.3f * tam.y}, d, 1, HUESO_CLARO);
        fx->sangre(c, d, 4, SANGRE_HUESO);
    } else if (m == "anima") {
        fx->luz_anima(c, 10);
    } else if (m == "fuego") {
        fx->chispas(c, CHISPA_FUEGO, 12);
    } else if (m == "madera") {
        fx->astillas(c, d, 10, ASTILLA_MADERA);
    } else {
        // Takes flesh and any material without a branch of its own; the blast and smoke below are
        // common to all.
        fx->sangre(c, d, 30, color_sangre_);
    }
    fx->explosion(c, 10);
    fx->humo(c, 3);
}

// ------------------------------------------------------------------ helpers

Nivel* Enemigo::nivel_() const { return dynamic_cast<Nivel*>(nivel.get()); }

// The position is the middle of a flyer and the feet of a walker. At y 200 and 20 px tall, the
// flyer spans 190 to 210 and the walker 180 to 200.
eng::Rect2 Enemigo::caja() const {
    if (vuela_) return {position.x - tam.x / 2, position.y - tam.y / 2, tam.x, tam.y};
    return {position.x - tam.x / 2, position.y - tam.y, tam.x, tam.y};
}

eng::Vec2 Enemigo::centro() const { return vuela_ ? position : position - eng::Vec2{0, tam.y / 2}; }

void Enemigo::cambiar(const std::string& e) {
    estado_ = e;
    // Behaviours time themselves by `t`, so entering a state starts its clock again, even when it
    // is the same state.
    t = 0;
    avisando = false;
}

const Jugador* Enemigo::heroe() const {
    const Nivel* n = nivel_();
    return n ? n->jugador.get() : nullptr;
}

eng::Vec2 Enemigo::jugador_pos() const {
    const Jugador* j = heroe();
    // Its own centre stands in for a missing hero, so callers get a distance of zero and need no
    // null check.
    return j ? j->centro() : centro();
}

void Enemigo::sonar(const char* nombre, double tono, double volumen) const { Snd().sfx(nombre, tono, volumen); }

eng::Node2D* Enemigo::portador(eng::Vec2 pos) {
    eng::Node* p = parent();
    if (!p) return nullptr;
    // Hung from the parent, not from the enemy, so it stays when the enemy is freed.
    auto* n = p->make_child<eng::Node2D>("portador");
    n->position = pos;
    return n;
}

double Enemigo::dist_jugador() const { return std::abs(jugador_pos().x - position.x); }

void Enemigo::mirar_jugador() {
    const double dx = jugador_pos().x - position.x;
    // Within 4 px the facing is kept, or an enemy right under the hero would turn at every step.
    if (std::abs(dx) > 4) dir = dx > 0 ? 1 : -1;
}

int Enemigo::lado_jugador() const { return jugador_pos().x >= position.x ? 1 : -1; }

bool Enemigo::ve_jugador(double dist_x, double dist_y) const {
    // Compares distances alone, centre to centre: walls between the two do not block it, nor does
    // facing matter.
    const eng::Vec2 d = jugador_pos() - centro();
    return std::abs(d.x) <= dist_x && std::abs(d.y) <= dist_y;
}

bool Enemigo::en_suelo() const {
    if (vuela_ || _cuerpo == eng::NO_BODY || !tree()) return false;
    // Reports the last slide made. Behaviours run before the slide of their own step, so what they
    // read is the floor of the step before.
    return tree()->physics().last_slide(_cuerpo).on_floor;
}

double Enemigo::_adelanto() const {
    // Looks past its own edge by two steps of travel, but at least 6 px: standing still and 16 px
    // wide, it looks 14 px ahead of its middle.
    return tam.x / 2 + std::max(6.0, std::abs(velocity.x) * 2.0 / eng::SceneTree::PHYSICS_HZ);
}

bool Enemigo::hay_borde() const {
    // In the air there is no ground to lose, so no edge is reported.
    if (vuela_ || !en_suelo()) return false;
    const float xa = position.x + static_cast<float>(dir * _adelanto());
    // Looks down from 4 px above the feet to 20 below, so a drop of less than 20 px still counts
    // as ground.
    return !_rayo({xa, position.y - 4}, {xa, position.y + 20}, MASCARA_ANDA);
}

bool Enemigo::hay_pared() const {
    if (vuela_) return false;
    const float xa = position.x + static_cast<float>(dir * _adelanto());
    if (_rayo({position.x, position.y - 8}, {xa, position.y - 8}, MASCARA_TERRENO)) return true;
    // A second ray near the head finds walls that the low one passes under. At 20 px tall it runs
    // 16 above the feet; at 12 px or less it coincides with the first.
    const float y = position.y - std::max(tam.y - 4, 8.0f);
    return _rayo({position.x, y}, {xa, y}, MASCARA_TERRENO).has_value();
}

// A negative `v` stands for the enemy's own speed, `vel`; the sign of the movement comes from the
// facing.
void Enemigo::andar(double v) { velocity.x = static_cast<float>(dir * (v < 0 ? vel : v)); }

void Enemigo::acercar_vel(eng::Vec2 v, double a, double dt) {
    velocity = velocity.move_toward(v, static_cast<float>(a * dt));
}

void Enemigo::volar_hacia(eng::Vec2 meta, double rapidez, double dt, double giro) {
    // The wanted speed is three times the distance left, up to `rapidez`, so it brakes on arrival:
    // with a cap of 90 it slows from 30 px away, and at 10 px it wants 30.
    eng::Vec2 deseada = (meta - position) * 3.0f;
    const float l = deseada.length();
    if (l > rapidez) deseada = deseada * static_cast<float>(rapidez / l);
    // The share is capped at 1, so a long step reaches the wanted velocity without overshooting
    // it.
    velocity += (deseada - velocity) * static_cast<float>(std::min(giro * dt, 1.0));
}

eng::Rect2 Enemigo::zona_delante(double ancho, double alto, double sube) const {
    // Measured from the bottom of the body, which for a flyer is half its height below the
    // position. The zone starts at the body's middle: facing left from x 100 with a width of 30,
    // it covers 70 to 100.
    const float base = (vuela_ ? position.y + tam.y / 2 : position.y) - static_cast<float>(sube);
    const float w = static_cast<float>(ancho), h = static_cast<float>(alto);
    const float x = dir > 0 ? position.x : position.x - w;
    return {x, base - h, w, h};
}

bool Enemigo::herir_zona(eng::Rect2 zona, int dmg) {
    Nivel* n = nivel_();
    return n && n->herir_jugador(zona, dmg, position.x);
}

eng::Node2D* Enemigo::disparar(eng::Json config) {
    Nivel* n = nivel_();
    if (!n) return nullptr;
    if (!config.is_object()) config = eng::Json::object();
    // Written over whatever the caller gave, so a shot from here is never marked as the hero's.
    // The record came by value, and the caller's own stays as it was.
    config["jugador"] = false;
    if (!config.contains("pos")) {
        const eng::Vec2 c = centro();
        config["pos"] = {c.x, c.y};
    }
    return n->disparar(config);
}

std::optional<eng::Vec2> Enemigo::_rayo(eng::Vec2 desde, eng::Vec2 hasta, uint32_t mascara) const {
    // Being outside the tree and hitting nothing give the same empty answer. hay_borde() reads
    // that as missing ground, so it asks en_suelo() first, which is false outside the tree.
    if (!tree()) return std::nullopt;
    eng::RayQuery q;
    q.from = desde;
    q.to = hasta;
    q.mask = mascara;
    const std::optional<eng::RayHit> h = tree()->physics().ray(q);
    if (!h) return std::nullopt;
    return h->point;
}
