// Main: the game's root node. It starts the game in order, reads the command line, owns the one
// current screen and switches screens behind a black fade, fits the picture to the window,
// handles focus and the system's back request, keeps the progress file, takes screenshots for
// tests and ends automatic runs with an exit code. It keeps running while the tree is paused.
//
// Children, in order: the touch controls "tactil" (when made), the fade layer "fundido", the
// automatic player "piloto" (when made), then the current screen, named after its screen name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/signal.h"
#include "engine/util/json.h"
#include "nucleo/ordenes.h"

class Velo;

class Main : public eng::Node {
public:
    enum class Fase { QUIETO, SALIENDO, ENTRANDO };

    static constexpr double FUNDIDO = 0.35;       // a whole fade, out and in; each half is 0.175 s
    static constexpr double RESINC_ESPERA = 0.25;  // real seconds from a size change to its resync
    static constexpr int CAPA_FUNDIDO = 100;
    static constexpr const char* AVANCE = "avance.json";

    // The program's own arguments (the engine's already taken out).
    explicit Main(std::vector<std::string> argumentos = {});
    ~Main() override;

    eng::Signal<std::string> pantalla_pedida;  // every request, before anything else happens
    eng::Signal<std::string> pantalla_lista;   // a new screen has been made and attached
    eng::Signal<> recorrido_terminado;          // an automatic run ends, just before quitting

    eng::Handle<eng::Node> actual;  // the current screen
    std::string nombre_actual;      // empty between freeing one screen and attaching the next
    eng::Handle<eng::Node> tactil;  // the touch controls, when made
    struct Avance {
        bool empezada = false;
        bool prologo_visto = false;
    } avance;
    bool en_segundo_plano = false;  // the sound is muted while the game is in the background

    // ---- screens ----
    void ir(const std::string& pantalla, const eng::Json& datos = eng::Json::object());
    bool en_transicion() const;
    void fin_recorrido();
    bool hay_partida() const;
    void avance_nuevo();
    void continuar_jornada(int n);

    // ---- window, focus, progress, screenshots ----
    void pantalla_completa(bool activa, bool guardar = true);
    void marcar_avance(const std::string& clave, bool valor = true);
    // With a capture folder, saves this frame's picture once it is drawn; called before the
    // frame's drawing (from an update or a step), which it asks for.
    void capturar(const std::string& momento);
    void resincronizar_vista();
    void fuera_de_foco(bool fuera);

    // The program's own arguments, as given (the automatic player and the story screens read
    // their own switches here).
    const std::vector<std::string>& argumentos() const { return argumentos_; }

    // The fade as it stands (tests and the automatic player).
    Fase fase() const { return fase_; }
    double opacidad() const { return opacidad_; }

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(eng::InputEvent& ev) override;

private:
    void _cambiar();
    void _sin_pantalla(const std::string& nombre);
    void _paso_fundido(double delta);
    void _cargar_avance();
    void _escribir_avance();
    void _ajustar_ventana();
    void _vigilar_ventana(double delta);
    void _vista(const std::string& razon);
    void _aviso(int numero, bool fuera);
    void _atras();
    void _cuenta_foto();
    void _guardar_foto();
    void _pulsar_pausa(bool pulsada);

    std::vector<std::string> argumentos_;
    Fase fase_ = Fase::ENTRANDO;
    double opacidad_ = 1.0;
    bool hay_pendiente_ = false;
    std::string pendiente_;
    eng::Json datos_pendientes_ = eng::Json::object();
    Velo* velo_ = nullptr;  // owned by the fade layer, a child of this node
    std::vector<std::unique_ptr<eng::Node>> salientes_;  // detached screens, freed at frame end

    // window watch
    eng::Vec2 ultima_ventana_{-1, -1};
    double espera_resinc_ = -1.0;
    int fase_resinc_ = 0;
    std::vector<double> avisos_;
    std::string ultima_huella_;
    // back request
    int cuenta_atras_ = 0;
    // screenshots
    std::string foto_;
    int foto_cuadros_ = FOTO_CUADROS;
    int cuadros_ = 0;
    int capturas_ = 0;
};
