// The import step of "Resolve": every authorised CT-e of the load, once registered among the received
// documents, is handed to the supplier-XML import form of its layout, which writes the carrier's purchase
// invoice without asking; failures are written for the order.

#include "integrations/multicte/U_MultiCTe.h"

#include "core/U_TALVO.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"
#include "purchasing/U_ImportacaoMultiCTe.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <stdexcept>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;
using U_ImportacaoMultiCTe::CriaImportacao;
using U_ImportacaoMultiCTe::LiberaImportacao;

namespace {

Variant Contagem(const std::string& sql, const std::string& chave)
{
    return U_TALVO::PrimeiroValor({sql}, {{"CHAVE", Variant(chave)}});
}

// Looks in the table RegistraCTe inserts into, so a key found there makes ImportaNotasEntrada pass
// over the note altogether.
bool ChaveRegistrada(const std::string& chave)
{
    return Contagem("SELECT COUNT(*) FROM TALVO_FIS.MDE_CONSULTARETORNO WHERE CHAVE_ACESSO = :CHAVE", chave)
               .AsInteger() > 0;
}

// The document bound by a form of its layout, which is then released.
template <class Form>
void VinculaNoForm(Component* dono, ComponentRef<Form>& referencia, const std::string& xml, const std::string& especie)
{
    // An error from ExecutaWS must reach ImportaXmlMultiCTE, which logs it, but only after the
    // form is released; both outcomes therefore end with the release.
    try {
        CriaImportacao(dono, referencia, xml).ExecutaWS(especie);
    } catch (...) {
        LiberaImportacao(referencia);
        throw;
    }
    LiberaImportacao(referencia);
}

bool FormAtual(const std::string& versao)
{
    return U_ImportacaoXML::FormDaVersao("CTE", versao) == U_ImportacaoXML::FormImportacao::V3;
}

}

void TF_MultiCTe::GravaLogErroMultiCTE(int protocolo, const std::string& texto)
{
    U_ImportacaoMultiCTe::GravaLogErro(U_ImportacaoMultiCTe::kTabelaItem, protocolo, texto);
}

// Receives the errors the import hands over instead of throwing. It is given no protocol and
// relies on FProtocoloImportacao, which the loop sets for each note before importing it.
void TF_MultiCTe::NotificarErroMultiCTE(Component*, const std::exception& E)
{
    GravaLogErroMultiCTE(FProtocoloImportacao, E.what());
}

// Walks the notes with one shared cursor. RegistraCTe, ImportaXmlMultiCTE and ImportaCTe all read
// the record it stands on, so they must not move or reopen it. An exception while registering or
// importing one note is written to its log and the loop goes on to the next.
void TF_MultiCTe::ImportaNotasEntrada()
{
    ReabreNotas();
    for (Q_NotasFiscais.First(); !Q_NotasFiscais.Eof(); Q_NotasFiscais.Next()) {
        // Both states must fit: SITUACAO T with CTE_SITUACAO A goes on, while SITUACAO A with any
        // other CTE_SITUACAO is skipped.
        const std::string situacao = Q_NotasFiscais.FieldByName("SITUACAO").AsString();
        if ((situacao != "A" && situacao != "T") || Q_NotasFiscais.FieldByName("CTE_SITUACAO").AsString() != "A")
            continue;
        const std::string chave = Q_NotasFiscais.FieldByName("CTE_CHAVE_ACESSO").AsString();
        if (ChaveRegistrada(chave))
            continue;
        // Set before registering, because the catch blocks here and the import's error callback
        // log under this number.
        FProtocoloImportacao = Q_NotasFiscais.FieldByName("PROTOCOLO_INTEGRACAO").AsInteger();
        try {
            RegistraCTe();
        } catch (const std::exception& erro) {
            GravaLogErroMultiCTE(FProtocoloImportacao, erro.what());
            continue;
        }
        bool importada = false;
        try {
            exibirLog("Iniciando importação da Nota Fiscal de Entrada.", clBlack);
            exibirLog("", clBlack);
            GravaLogErroMultiCTE(FProtocoloImportacao, "");
            // Has to precede ImportaXmlMultiCTE: it opens Q_ParametroMultiCte for the company and
            // sets id_categoria_MultiCTe, and ImportaCTe passes both on.
            const std::string pendencia = PendenciaImportacao(Q_NotasFiscais.FieldByName("CTE_DATA_EMISSAO").AsDateTime());
            if (!pendencia.empty()) {
                GravaLogErroMultiCTE(FProtocoloImportacao, pendencia);
                // Leaves the method, not just this note: the notes that follow are neither
                // registered nor imported in this run.
                return;
            }
            importada = ImportaXmlMultiCTE(Q_Romaneio.FieldValue("CODIGO_EMPRESA"), chave,
                                           Q_NotasFiscais.FieldByName("NUMERO_DOCUMENTO").AsString());
        } catch (const std::exception& erro) {
            GravaLogErroMultiCTE(FProtocoloImportacao, erro.what());
        }
        if (importada) {
            exibirLog("Nota Fiscal de Entrada importada com sucesso.", clGreen);
        } else {
            exibirLog("Houveram inconsistências na importação da Nota Fiscal de Entrada.", clRed);
        }
        exibirLog("", clBlack);
    }
}

// An empty result lets the import go on; other text is the reason logged for the note. The
// company's parameters are read again on each call, so a change to them counts from the next note.
std::string TF_MultiCTe::PendenciaImportacao(const platform::text::DateTime& emissao)
{
    Q_ParametroMultiCte.Close();
    Q_ParametroMultiCte.ParamByName("CODIGO_EMPRESA").SetValue(Q_Romaneio.FieldValue("CODIGO_EMPRESA"));
    Q_ParametroMultiCte.Open();
    id_categoria_MultiCTe = Q_ParametroMultiCte.FieldByName("MULTICTE_CATEGORIA").AsFloat();
    return U_ImportacaoMultiCTe::Pendencia(emissao, id_categoria_MultiCTe, Q_ParametroMultiCte);
}

void TF_MultiCTe::RegistraCTe()
{
    // The issuer's tax number and name are looked up by the note's company code; closing first
    // makes the reopened query run with the new code.
    Q_Remetente.Close();
    Q_Remetente.ParamByName("CODIGO_EMPRESA").SetValue(Q_NotasFiscais.FieldValue("CODIGO_EMPRESA"));
    Q_Remetente.Open();
    Query registro("Q_RegistraCTe", "Data_Base");
    // The id comes from the sequence and the creation time from the database clock. The kind, the
    // flags and the origin text are fixed, and the rest is bound from the current note and
    // Q_Remetente.
    registro.SQL().AddStrings(
        {"INSERT INTO TALVO_FIS.MDE_CONSULTARETORNO (ID_MDE_CONSULTARETORNO, CHAVE_ACESSO, CODIGO_EMPRESA, DHEMI,",
         "       TIPO_CONSULTA, SERIE, NNF, SITUACAO_NFE, VALOR_TOTAL, CNPJ_EMITENTE, NOME_EMITENTE,",
         "       CIENCIAOPERACAO_CONFIRMADA, XML_DOWNLOAD, XML_EXPORTADO, ARQUIVO_XML_INVALIDO, CHAVE_IMPORTADAMANUAL,",
         "       WEBSERVICE_RETORNO, DATA_HORA_CRIACAO)",
         "VALUES (TALVO_FIS.SQ_MDE_CONSULTARETORNO.NEXTVAL, :CHAVE, :CODIGO_EMPRESA, :DHEMI, 'CTE', :SERIE, :NNF,",
         "        :SITUACAO_NFE, :VALOR_TOTAL, :CNPJ_EMITENTE, :NOME_EMITENTE, 'S', 'S', 'S', 'N', 'N',",
         "        'Inserção Multi Cte', SYSDATE)"});
    const auto nota = [this](const char* campo) { return Q_NotasFiscais.FieldValue(campo); };
    registro.ParamByName("CHAVE").SetValue(nota("CTE_CHAVE_ACESSO"));
    registro.ParamByName("CODIGO_EMPRESA").SetValue(nota("CODIGO_EMPRESA"));
    registro.ParamByName("DHEMI").SetValue(nota("CTE_DATA_EMISSAO"));
    registro.ParamByName("SERIE").SetValue(nota("CTE_SERIE"));
    registro.ParamByName("NNF").SetAsString(Q_NotasFiscais.FieldByName("CTE_NUMERO").AsString());
    registro.ParamByName("SITUACAO_NFE").SetValue(nota("CTE_SITUACAO"));
    registro.ParamByName("VALOR_TOTAL").SetValue(nota("VALOR_TOTAL"));
    registro.ParamByName("CNPJ_EMITENTE").SetValue(Q_Remetente.FieldValue("CNPJ_CPF"));
    registro.ParamByName("NOME_EMITENTE").SetValue(Q_Remetente.FieldValue("RAZAO_SOCIAL"));
    registro.ExecSQL();
}

// Works in two stages. A missing or unbindable XML is logged here with its key and gives false; an
// error from ImportaCTe is not caught here and reaches the catch in ImportaNotasEntrada, which
// logs the bare message.
bool TF_MultiCTe::ImportaXmlMultiCTE(const Variant& empresa, const std::string& chave, const std::string&)
{
    // Opened before anything else because ImportaCTe takes the UF from this dataset.
    Q_ParametrosEDoc.Close();
    Q_ParametrosEDoc.ParamByName("codigo_empresa").SetValue(empresa);
    Q_ParametrosEDoc.Open();
    const std::string xml = Q_NotasFiscais.FieldByName("CTE_XML").AsString();
    try {
        if (xml.empty()) {
            GravaLogErroMultiCTE(FProtocoloImportacao,
                                 "Erro ao importar XML do CTe: Chave de Acesso: " + chave + " não encontrada!");
            return false;
        }
        ValidaXMLImportacao(xml, "CTE");
    } catch (const std::exception& erro) {
        GravaLogErroMultiCTE(FProtocoloImportacao,
                             "Erro ao importar XML: " + std::string(erro.what()) + " - Chave de Acesso: " + chave);
        return false;
    }
    ImportaCTe(empresa.AsFloat(), chave, xml);
    return true;
}

void TF_MultiCTe::ImportaCTe(double empresa, const std::string& chave, const std::string& xml)
{
    U_ImportacaoMultiCTe::CTeImportado cte;
    cte.empresa = empresa;
    cte.uf = Q_ParametrosEDoc.FieldByName("UF").AsString();
    cte.chave = chave;
    cte.xml = xml;
    cte.emissao = Q_NotasFiscais.FieldByName("CTE_DATA_EMISSAO").AsDateTime();
    cte.entrada = U_TALVO::DataHoraServidor();
    cte.categoria = id_categoria_MultiCTe;
    cte.formAtual = FormAtual(VersaoXML(xml, "CTE"));
    // The header form the import hands its invoice to belongs to a list of its own.
    F_Nota_Entrada_Novo = Create<TF_Nota_Entrada_Novo>(this);
    // The header form has to live until the import returns, and on failure it is released before
    // the error passes on.
    try {
        F_Nota_Entrada_Novo->FormShow(F_Nota_Entrada_Novo.get());
        U_ImportacaoMultiCTe::ImportaCTe(this, cte, Q_ParametroMultiCte, [this](Component* Sender, const std::exception& E) {
            NotificarErroMultiCTE(Sender, E);
        });
    } catch (...) {
        LiberaImportacao(F_Nota_Entrada_Novo);
        throw;
    }
    LiberaImportacao(F_Nota_Entrada_Novo);
}

// Parses into the shared XMLDocument1 and DocXMLCTe, so each call replaces the document left by
// the one before.
std::string TF_MultiCTe::VersaoXML(const std::string& xml, const std::string&)
{
    XMLDocument1->LoadFromXML(xml);
    DocXMLCTe = procCTe_v200::GetcteProc(XMLDocument1);
    return DocXMLCTe->Get_versao();
}

// Has no result: an XML is accepted when its form's ExecutaWS returns and refused when parsing or
// binding throws.
void TF_MultiCTe::ValidaXMLImportacao(const std::string& xml, const std::string& especie)
{
    if (FormAtual(VersaoXML(xml, especie)))
        VinculaNoForm(this, F_Nota_Entrada_DE_PARA_Produtos_V3_Novo, xml, especie);
    else
        VinculaNoForm(this, F_Nota_Entrada_DE_PARA_Produtos_V2_Novo, xml, especie);
}
