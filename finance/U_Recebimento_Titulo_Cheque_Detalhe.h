/*
 * Declares the form for a single cheque together with the serial reader that can fill it. Port,
 * packet framing and timer work as a chain whose result ends in the same bound fields that the
 * user can type in. The reader state is loaded at each show and decides which of those fields are
 * open.
 */
#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/os/SerialPort.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"

#include <string>

namespace U_Recebimento_Titulo_Cheque_Detalhe {

inline constexpr const char* kCaracteresInvalidos = "Quantidade de caracteres inválida para o código de barras !";
inline constexpr const char* kErroLeitura = "Erro na leitura do cheque!";
inline constexpr const char* kVencimentoMenor = "Data de vencimento não pode ser menor que a data atual!";
inline constexpr const char* kProblemasLeitor =
    "Problemas ao abrir conexão com o leitor de CodBar!\rVerifique as suas configurações no cadastro de parâmetros ou "
    "no botão \"Leitor\" desta Tela!";
inline constexpr const char* kLeitorAtivado = "Leitor Ativado";
inline constexpr const char* kLeitorDesativado = "Leitor Desativado";

// The reader's port before the settings row: 2400 baud, 7 data bits, one stop bit, no parity nor flow control.
platform::os::SerialSettings PortaPadrao();

}

// "Detalhe Recebimento Cheque": one cheque of the operation, typed or read from a CMC-7 reader.
class TF_Recebimento_Titulo_Cheque_Detalhe : public TF_DetailGrid2 {
public:
    explicit TF_Recebimento_Titulo_Cheque_Detalhe(platform::ui::Component* AOwner,
                                                  std::string AName = "F_Recebimento_Titulo_Cheque_Detalhe");
    ~TF_Recebimento_Titulo_Cheque_Detalhe() override;

    platform::ui::DBEdit* DBEdit_Banco;
    platform::ui::Button* b_banco;
    platform::ui::Label* Label_Banco;
    platform::ui::DBEdit* DBEdit_Agencia;
    platform::ui::DBEdit* DBEdit_Conta;
    platform::ui::DBEdit* DBEdit_Cheque;
    platform::ui::DBEdit* DBEdit_Valor;
    platform::ui::DBEdit* DBEdit_VencimentoOriginal;
    platform::ui::DBEdit* DBEdit_Vencimento;
    platform::ui::DBEdit* DBEdit_Especie;
    platform::ui::Button* b_especie;
    platform::ui::Label* Label_Especie;
    platform::ui::DBEdit* DBEdit_Portador;
    platform::ui::Label* L_Empenho;
    platform::ui::Label* Label_Empenho;
    platform::ui::Label* Label_Cliente;
    platform::ui::DBEdit* DBEdit_CodigoBarra;
    platform::ui::Button* B_CodigoBarra;
    platform::ui::Button* B_Porta;
    platform::ui::Label* ComLed1;
    platform::ui::Timer* Timer1;

    // Starts with the default settings and closed; ConfiguraLeitor or B_PortaClick opens it.
    platform::os::SerialPort ComPort1{U_Recebimento_Titulo_Cheque_Detalhe::PortaPadrao()};
    // A packet starts with STX and "<" and ends with ":" and ETX; bytes are collected until the
    // end mark arrives.
    platform::os::PacketFraming ComDataPacket1{"\x02<", ":\x03"};

    // While true, a new cheque is proposed with the net total of the titles. B_NovoClick sets it
    // back to false.
    bool mostra_valor = false;
    // 1 with a reader, 0 without; set by ModoLeitor from the configuration.
    int utiliza_leitor_cheque = 0;
    // "S" opens the serial port, "L" leaves the code field open for input, and empty means no
    // parameter row was found.
    std::string Tipo_Leitor;

    void FormShow(platform::ui::Component* Sender) override;
    void B_NovoClick(platform::ui::Component* Sender) override;
    void ConfiguraLeitor();
    // False, after its message, for a line with anything but digits and separators: nothing is stored.
    void ComDataPacket1Packet(const std::string& Str);
    void Timer1Timer(platform::ui::Component* Sender);
    void B_PortaClick(platform::ui::Component* Sender);
    void B_CodigoBarraClick(platform::ui::Component* Sender);
    // False keeps the user in the field: the message has been shown and the exit handler aborts.
    bool CodigoBarraExit();
    void BancoExit();
    void EspecieExit();
    // Data must be one of the two due date edits; which one it is selects the column and the
    // rules.
    bool VencimentoExit(platform::ui::DBEdit* Data);

private:
    void PreparaRegistro();
    void ModoLeitor();
    void MostraLed();
    void Editavel(platform::ui::DBEdit* Edit, bool Sim);
    // False means that the form is closing and the caller must stop.
    bool UmChequePorOperacao();
};

extern platform::ui::ComponentRef<TF_Recebimento_Titulo_Cheque_Detalhe> F_Recebimento_Titulo_Cheque_Detalhe;
