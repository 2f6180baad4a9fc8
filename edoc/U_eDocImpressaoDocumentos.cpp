/*
 * Prints or previews the documents that go with the CT-e listed under key 16 of TALVO.CLAUSULA_IN,
 * which has to be filled before the dialog is shown. One query gives a row per applicable
 * document, typed CO, DE, CA or AB; FormShow uses it to decide which boxes can be ticked, and the
 * buttons walk the same rows. CO and DE rows carry a model and are produced one by one in
 * DocumentoModelo, while CA and AB are left to the console. Once the dialog is closed, the
 * console's geraNotaEntradaCartaFrete runs.
 */
#include "edoc/U_eDocImpressaoDocumentos.h"

#include "core/U_TALVO.h"
#include "edoc/U_eDoc.h"
#include "platform/os/Files.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;
namespace fs = std::filesystem;
using namespace U_ImprimeDocumento;

platform::ui::ComponentRef<TF_eDocImpressaoDocumentos> F_eDocImpressaoDocumentos;

namespace {

// The CT-e of key 16 the parts read.
const char* kCTeChave16 = " WHERE C.ID_CTE IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 16)\n";
// The trip of a CT-e: by its order row, or named by one.
const char* kViagemCTe = "  JOIN TALVO_FIS.CTE_VIAGEM_PEDIDO VP ON VP.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO\n"
                         "                                       OR VP.ID_CTE = C.ID_CTE\n"
                         "  JOIN TALVO_FIS.CTE_VIAGEM V ON V.ID_CTE_VIAGEM = VP.ID_CTE_VIAGEM\n";
// The subcontracted entity is none of the firm's own companies.
const char* kNaoFrotaPropria = "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.ENTIDADE SB\n"
                               "                     JOIN TALVO_FIS.EMPRESA E ON TALVO.SO_NUMERO(E.CGC) = TALVO.SO_NUMERO(SB.CPF_CNPJ)\n"
                               "                    WHERE SB.ID_ENTIDADE = V.SUBCONTRATADO_ID_ENTIDADE)\n";
// The user is in a document group of the model's folder.
const char* kGrupoUsuario = "   AND EXISTS (SELECT 1 FROM TALVO.GRUPO_DOCUMENTO_PASTA P\n"
                            "                 JOIN TALVO.GRUPO_DOCUMENTO_USUARIO U ON U.ID_GRUPO_DOCUMENTO = P.ID_GRUPO_DOCUMENTO\n"
                            "                WHERE P.ID_GRUPO_DOCUMENTO_PASTA = M.ID_GRUPO_DOCUMENTO_PASTA\n"
                            "                  AND U.USUARIO = TRIM(USER))\n";
// The %s takes the type code. Both column lists must keep the same ten columns in the same order,
// because UNION ALL matches them by position and the final ORDER BY 6, 2 means ID_CTE, then TIPO.
const char* kColunasModelo =
    "SELECT M.ID_MODELO_DOCUMENTO, '%s' TIPO, M.NOME_ARQUIVO || '-' || C.ID_CTE NOME_ARQUIVO, M.MODELO,\n"
    "       M.TIPO TIPO_DOCUMENTO, C.ID_CTE, C.SITUACAO, C.FORMA_EMISSAO, C.NUMERO_DOCUMENTO,\n"
    "       M.NOME_ARQUIVO NOME_ARQUIVO_MODELO\n";
// For the types without a model: the 0 and the NULLs just hold the places of the model's columns.
const char* kColunasSemModelo =
    "SELECT 0 ID_MODELO_DOCUMENTO, '%s' TIPO, NULL NOME_ARQUIVO, NULL MODELO, NULL TIPO_DOCUMENTO, C.ID_CTE,\n"
    "       C.SITUACAO, C.FORMA_EMISSAO, C.NUMERO_DOCUMENTO, NULL NOME_ARQUIVO_MODELO\n";

// Replaces the first %s alone, and Formato must contain one: without it, find returns npos and
// replace throws.
std::string Colunas(const char* Formato, const char* Tipo)
{
    std::string texto = Formato;
    texto.replace(texto.find("%s"), 2, Tipo);
    return texto;
}

// CO needs a subcontracted trip, DE a model registered for the entity that TOMADOR_PAPEL points to
// (1 takes the EXPEDIDOR, values outside 0 to 3 the TOMADOR) and no CT-e replacing this one, CA a
// CTE_CARTA_FRETE row, AB a fuelling on the trip. CO and CA also leave out trips subcontracted to
// one of the firm's own companies. The user's document group is tested for CO and DE, the types
// that have a model.
std::string SqlDocumentos()
{
    return Colunas(kColunasModelo, "CO") + "  FROM TALVO_FIS.CTE C\n" + kViagemCTe +
           "  JOIN TALVO_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
           "  JOIN TALVO.MODELO_DOCUMENTO M ON M.ID_MODELO_DOCUMENTO = PA.ID_MODELO_DOCUMENTO_CONTRATO\n" +
           kCTeChave16 + "   AND NVL(V.SUBCONTRATACAO, 0) = 1\n   AND C.TIPO_CTE IN (0, 3)\n" + kGrupoUsuario +
           kNaoFrotaPropria + "UNION ALL\n" + Colunas(kColunasModelo, "DE") +
           "  FROM TALVO_FIS.CTE C\n"
           "  JOIN TALVO_VEN.DOCUMENTOS_TRANSPORTADORA DT ON DT.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
           "   AND DT.ID_ENTIDADE = DECODE(C.TOMADOR_PAPEL, 0, C.REMETENTE_ID_ENTIDADE, 1, C.EXPEDIDOR_ID_ENTIDADE,\n"
           "                               2, C.RECEBEDOR_ID_ENTIDADE, 3, C.DESTINATARIO_ID_ENTIDADE,\n"
           "                               C.TOMADOR_ID_ENTIDADE)\n"
           "  JOIN TALVO.MODELO_DOCUMENTO M ON M.ID_MODELO_DOCUMENTO = DT.ID_MODELO_DOCUMENTO\n" +
           kCTeChave16 +
           "   AND NOT EXISTS (SELECT 1 FROM TALVO_FIS.CTE S WHERE S.ID_CTE_SUBSTITUIDO = C.ID_CTE)\n"
           "   AND C.TIPO_CTE IN (0, 3)\n" +
           kGrupoUsuario + "UNION ALL\n" + Colunas(kColunasSemModelo, "CA") + "  FROM TALVO_FIS.CTE C\n" + kViagemCTe +
           kCTeChave16 + "   AND EXISTS (SELECT 1 FROM TALVO_FIS.CTE_CARTA_FRETE CF WHERE CF.ID_CTE = C.ID_CTE)\n"
           "   AND C.TIPO_CTE IN (0, 3)\n" +
           kNaoFrotaPropria + "UNION ALL\n" + Colunas(kColunasSemModelo, "AB") + "  FROM TALVO_FIS.CTE C\n" +
           kCTeChave16 +
           "   AND EXISTS (SELECT 1 FROM TALVO_FIS.CTE_VIAGEM_PEDIDO VP\n"
           "                 JOIN TALVO_FIS.CTE_VIAGEM_ABASTECIMENTO VA ON VA.ID_CTE_VIAGEM = VP.ID_CTE_VIAGEM\n"
           "                WHERE VP.ID_CTE_VIAGEM_PEDIDO = C.ID_CTE_VIAGEM_PEDIDO OR VP.ID_CTE = C.ID_CTE)\n"
           " ORDER BY 6, 2";
}

// The model's file for one CT-e: its name with "-" and the CT-e before the extension.
std::string NomeArquivoCTe(const std::string& Modelo, const Variant& IdCte)
{
    // A folder in Modelo is dropped and just the last dot separates the extension: "a.b.rtf" with
    // CT-e 812 gives "a.b-812.rtf", and "contrato" gives "contrato-812".
    const fs::path nome(Modelo);
    return nome.stem().string() + "-" + IdCte.AsString() + nome.extension().string();
}

// Dono serves as owner and parent, and the cast is unchecked, so it must really be a Control, as
// the form is.
CheckBox* NovaCaixa(Component* Dono, const char* Nome, const char* Titulo, int Top)
{
    auto* caixa = new CheckBox(Dono, Nome, static_cast<Control*>(Dono));
    caixa->Caption = Titulo;
    caixa->Left = 16;
    caixa->Top = Top;
    caixa->Width = 220;
    caixa->Height = 17;
    return caixa;
}

}

TF_eDocImpressaoDocumentos::TF_eDocImpressaoDocumentos(Component* AOwner, TF_eDoc& Console)
    : TF_Print_Form5(AOwner, "F_eDocImpressaoDocumentos"), console_(Console), objetos_(*this, "RBspd_")
{
    Caption = "Impressão de Documentos";
    Width = 300;
    Height = 190;
    DiretorioTemp = DiretorioTemporario();
    chkCartaFrete = NovaCaixa(this, "chkCartaFrete", "Carta Frete", 44);
    chkAbastecimento = NovaCaixa(this, "chkAbastecimento", "Abastecimento Viagem", 66);
    chkContrato = NovaCaixa(this, "chkContrato", "Contrato Prestação Serviço", 88);
    chkDeclaracao = NovaCaixa(this, "chkDeclaracao", "Declaração", 110);
    ppQ_Reports.SQL().Add(SqlDocumentos());
    // Both buttons share one handler, which tells printing from previewing by its Sender.
    B_Visualiza->OnClick = [this](Component* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](Component* s) { B_VisualizaClick(s); };
}

// Null for an unknown type; FormShow then skips the row instead of failing.
CheckBox* TF_eDocImpressaoDocumentos::Caixa(const std::string& Tipo) const
{
    if (Tipo == "CO")
        return chkContrato;
    if (Tipo == "DE")
        return chkDeclaracao;
    if (Tipo == "CA")
        return chkCartaFrete;
    return Tipo == "AB" ? chkAbastecimento : nullptr;
}

void TF_eDocImpressaoDocumentos::FormShow(Component* Sender)
{
    TF_Print_Form5::FormShow(Sender);
    ppQ_Reports.Close();
    ppQ_Reports.Open();
    // Every box starts disabled and clear, then each type found in the rows enables and ticks its
    // own. With rows CO, DE and DE, contract and declaration end up ticked and the other two
    // cannot be chosen.
    for (auto* caixa : {chkCartaFrete, chkAbastecimento, chkContrato, chkDeclaracao}) {
        caixa->Enabled = false;
        caixa->SetChecked(false);
    }
    for (ppQ_Reports.First(); !ppQ_Reports.Eof(); ppQ_Reports.Next())
        if (auto* caixa = Caixa(ppQ_Reports.FieldByName("TIPO").AsString())) {
            caixa->Enabled = true;
            caixa->SetChecked(true);
        }
    auto* engine = platform::os::CurrentTemplateEngine();
    Software = engine ? engine->Name() : "NENHUM";
}

void TF_eDocImpressaoDocumentos::B_VisualizaClick(Component* Sender)
{
    if (!chkCartaFrete->Checked() && !chkAbastecimento->Checked() && !chkContrato->Checked() &&
        !chkDeclaracao->Checked()) {
        MessageDlg("É Necessário Informar um Tipo de Documento!", MsgDlgType::Warning, mbOK);
        return;
    }
    // Checks every row, even those of types left unticked, before anything is printed: one CT-e
    // with emission form 1 and a situation other than A stops the whole job. Other emission forms
    // pass in any situation.
    for (ppQ_Reports.First(); !ppQ_Reports.Eof(); ppQ_Reports.Next())
        if (ppQ_Reports.FieldByName("SITUACAO").AsString() != "A" &&
            ppQ_Reports.FieldByName("FORMA_EMISSAO").AsInteger() == 1) {
            MessageDlg("O CT-e " + ppQ_Reports.FieldByName("NUMERO_DOCUMENTO").AsString() +
                           " Não esta com situação Autorizada! Por favor Verifique.",
                       MsgDlgType::Warning, mbOK);
            return;
        }
    const bool imprimir = Sender == B_Imprime;
    if (chkContrato->Checked() || chkDeclaracao->Checked()) {
        cont = 0;
        // DocumentoModelo works on the query's current row, so it must not move this cursor.
        for (ppQ_Reports.First(); !ppQ_Reports.Eof(); ppQ_Reports.Next()) {
            const std::string tipo = ppQ_Reports.FieldByName("TIPO").AsString();
            if ((tipo == "CO" && chkContrato->Checked()) || (tipo == "DE" && chkDeclaracao->Checked()))
                DocumentoModelo(!imprimir);
        }
    }
    // Called once for the whole selection, not once per row as the models are.
    if (chkCartaFrete->Checked())
        console_.imprimeCartaFrete(imprimir);
    if (chkAbastecimento->Checked())
        console_.previewAbastecimentoViagem(imprimir);
    MessageBox("Processo Concluído!", U_ImprimeDocumento::kAviso, MB_ICONINFORMATION);
}

// One model row of the documents query: its CT-e under key 17, its documents filled and handed over.
void TF_eDocImpressaoDocumentos::DocumentoModelo(bool Visualizar)
{
    // Discards the model's objects on every way out, early returns and exceptions included, so the
    // next row starts without them.
    struct Descarta {
        ObjetosModelo& objetos;
        ~Descarta() { objetos.Descarta(); }
    } descarta{objetos_};
    try {
        // Key 17 must hold this row's CT-e alone, and be set before the model's objects are
        // created. A failure here gives up this row; the caller's loop goes on to the next.
        U_TALVO::LimpaClausulaIn(17);
        U_TALVO::InsereClausulaIn(17, Variant(ppQ_Reports.FieldByName("ID_CTE").AsFloat()));
        ++cont;
    } catch (const std::exception&) {
        MessageBox(kProblemaModelo, U_ImprimeDocumento::kAdvertencia, MB_ICONERROR);
        return;
    }
    const double id = ppQ_Reports.FieldByName("ID_MODELO_DOCUMENTO").AsFloat();
    // Models of type R are built and printed as reports by the program itself, so they are handled
    // before the template engine is looked for and work without one.
    if (ppQ_Reports.FieldByName("TIPO_DOCUMENTO").AsString() == "R") {
        objetos_.Cria(id, false);
        auto modelo = CarregaRelatorio(id, objetos_);
        if (Visualizar)
            Preview(this, *modelo.relatorio);
        else
            modelo.relatorio->Print();
        return;
    }
    auto* engine = platform::os::CurrentTemplateEngine();
    if (!engine) {
        MessageDlg(kSemSoftware, MsgDlgType::Error, mbOK);
        return;
    }
    // Declared outside the try so the handler can tell whether the file was written: it is still
    // empty if creating the objects or writing the model failed.
    fs::path arquivo;
    std::vector<U_ImprimeDocumento::DocumentoModelo> documentos;
    try {
        objetos_.Cria(id, false);
        // The CT-e's number in the file name keeps the same model for two CT-e from sharing one
        // temporary file.
        arquivo = GravaModelo(ppQ_Reports.FieldByName("MODELO").AsVariant(), DiretorioTemp,
                              NomeArquivoCTe(ppQ_Reports.FieldByName("NOME_ARQUIVO_MODELO").AsString(),
                                             ppQ_Reports.FieldByName("ID_CTE").AsVariant()));
        documentos = PreencheDocumentos(*engine, arquivo, objetos_, false);
    } catch (const platform::os::TemplateError&) {
        if (!arquivo.empty())
            platform::os::DeleteFile(arquivo);
        MessageDlg(kModeloInacessivel, MsgDlgType::Warning, mbOK);
        return;
    }
    EntregaDocumentos(*engine, documentos, Visualizar, console_.impressoraSelecionada(), 1);
    // The temporary model is removed just after the documents have been handed over.
    platform::os::DeleteFile(arquivo);
}

namespace U_eDocImpressaoDocumentos {

void MostraDocumentosCTe(TF_eDoc& Console)
{
    {
        // The inner block destroys the dialog before the console goes on.
        const Owned<TF_eDocImpressaoDocumentos> dialogo(Create<TF_eDocImpressaoDocumentos>(&Console, Console));
        F_eDocImpressaoDocumentos = dialogo.get();
        dialogo->ShowModal();
    }
    // Runs however the dialog was closed, even when nothing was printed.
    Console.geraNotaEntradaCartaFrete();
}

}
