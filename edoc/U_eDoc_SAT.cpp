/*
 * Sends, re-sends and cancels a CFe coupon through a TSAT object made for each operation from the
 * coupon id and connection type. Progress is written line by line through Fita, and the answer
 * comes back in a TRetornoManager whose situacao decides the outcome. A re-send consults the SAT
 * first and falls through to EnviarCFeSAT only when the coupon turns out neither authorized nor
 * cancelled. Cancelling checks the coupon row before handing the SAT call to cancelarCupom.
 */
#include "edoc/U_SAT.h"

#include "platform/db/Database.h"
#include "platform/text/DateFormat.h"
#include "platform/ui/Dialogs.h"

#include <memory>

using namespace platform::ui;
using platform::text::Variant;

namespace {

const char* kTracos = "----------------------------------------";

}

void TF_eDoc::EnviarCFeSAT(RichEdit* mmFita, const TFormaEmissao& FormaEmissaoSelecionada, TRetornoManager& result,
                           TTipoEnvioNFCe TipoEnvio, double id_Cupom)
{
    const auto sat = std::make_unique<TSAT>(id_Cupom, FtipoConexao);
    TNFCe documento{id_Cupom, {}, {}, {}, {}, TipoEnvio};
    for (const char* l : {"", kTracos, "Início do Envio da CFe ao SAT", " "})
        Fita(mmFita, l, id_Cupom);
    // Its destructor writes the closing lines on every way out from here on, also when one of the
    // two calls before the try below throws.
    struct Termino {
        TF_eDoc& f;
        RichEdit* fita;
        double id;
        ~Termino()
        {
            for (const char* l : {" ", "Término do Envio da CFe ao SAT", kTracos}) {
                // A destructor is noexcept by default, so an exception leaving it would end the
                // program. The try sits inside the loop so that one failed line does not keep the
                // next from being tried.
                try {
                    f.RegistrarLogNFCe(l, fita, id);
                } catch (const std::exception& e) {
                    if (fita)
                        fita->AddLine(e.what(), clRed, true);
                }
            }
        }
    } termino{*this, mmFita, id_Cupom};
    // Still outside the try: an exception here reaches the caller, while one from the sending
    // becomes a red line.
    setarNFCeProcessamento(id_Cupom);
    const bool cst900 = existeCST900NFCe(id_Cupom);
    try {
        Fita(mmFita, "   Enviando arquivo...", id_Cupom);
        // If this throws, result keeps what the caller passed in, apart from the description set
        // in the handler.
        result = sat->enviarCFESat(cst900 ? 1 : 0, documento, Q_Parametros_NFCe_DBE, mmFita);
        Fita(mmFita, "   Aguardando retorno do SAT...", id_Cupom);
        Fita(mmFita, "   Processando retorno do SAT...", id_Cupom);
        const std::string& s = result.situacao;
        // With codigo 1 every answer but "A" is red. With another codigo, "R" and "C" are green
        // and anything else, an empty situation included, is red.
        if (s == "A")
            Fita(mmFita, "   Autorizado o uso da CFe", id_Cupom, clGreen);
        else if (FormaEmissaoSelecionada.codigo == 1 || (s != "R" && s != "A" && s != "C"))
            Fita(mmFita, "   " + result.descricaoRetorno, id_Cupom, clRed);
        else
            Fita(mmFita, "   " + result.descricaoRetorno, id_Cupom, clGreen);
    } catch (const std::exception& e) {
        // Fita can throw too; its failure then goes straight to the control instead of through
        // Fita again.
        try {
            Fita(mmFita, std::string("   ") + e.what(), id_Cupom, clRed);
            result.descricaoRetorno = e.what();
        } catch (const std::exception& registro) {
            if (mmFita)
                mmFita->AddLine(registro.what(), clRed, true);
        }
    }
}

bool TF_eDoc::ReenviarCFe(RichEdit* mmFita, TFormaEmissao& FormaEmissaoSelecionada, TTipoEnvioNFCe,
                          const std::string&, double idCupom)
{
    abrirCupom(Q_NFCe, idCupom);
    // Kept from before the consultation, to be compared with the SAT's answer afterwards.
    const std::string situacao = Q_NFCe.FieldByName("SITUACAO").AsString();
    TRetornoManager r;
    {
        const auto sat = std::make_unique<TSAT>(idCupom, FtipoConexao);
        try {
            r = sat->ConsultarCFeSAT();
        } catch (const TRegistroNaoEncontrado&) {
            // Nothing found to consult counts as an empty answer, which leads on to the sending;
            // other exceptions leave the method.
            r = {};
        }
    }
    // The SAT's own state is on the coupon row already: the row is read again when it changed.
    if (r.situacao == "A" || r.situacao == "C") {
        Fita(mmFita, "Atualização realizada!", idCupom);
        Fita(mmFita, r.descricaoRetorno, idCupom);
        if (situacao != r.situacao)
            abrirCupom(Q_NFCe, idCupom);
        return true;
    }
    if (situacao == "P")
        setarNFCeDigitacao(idCupom);
    EnviarCFeSAT(mmFita, FormaEmissaoSelecionada, r, TTipoEnvioNFCe::TeCFE, idCupom);
    // r was passed by reference. If the sending threw, it still holds the consulted situation,
    // which cannot be "A" at this point, so the result is false.
    return r.situacao == "A";
}

// The cancellation record and the SAT's cancellation form one unit, committed only on "C".
void TF_eDoc::CancelarCFe(const std::string& chave_Acesso, const std::string& Justificativa, TTipoEnvioNFCe,
                          const std::string& UserName, RichEdit* mmFita, double id_Cupom)
{
    const auto sat = std::make_unique<TSAT>(id_Cupom, FtipoConexao);
    Fita(mmFita, kTracos, id_Cupom);
    Fita(mmFita, "Cancelando CFe...", id_Cupom);
    abrirCupom(Q_Cancelamento_NFCe, id_Cupom);
    if (Q_Cancelamento_NFCe.FieldByName("SITUACAO").AsString() != "A") {
        MessageDlg("Atenção! Somente é permitido cancelar um CFe-SAT na situação \"Autorizada\"!", MsgDlgType::Warning,
                   mbOK);
        Fita(mmFita, kTracos, id_Cupom);
        return;
    }
    // The lambda holds sat by reference and is meant to run inside this call, while sat is alive.
    // The user's Justificativa goes to cancelarCupom; the SAT receives the fixed text.
    cancelarCupom(id_Cupom, Justificativa, UserName, mmFita, "CFe",
                  [&] { return sat->CancelarCFESAT(chave_Acesso, "Cancelamento da CFe."); }, {});
}
