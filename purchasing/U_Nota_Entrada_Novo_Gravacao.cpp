// The save rules of the purchase-invoice record and the walk to a complementary invoice's origin.
#include "purchasing/U_Nota_Entrada_Novo.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Ordens.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"

#include <set>
#include <utility>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Trim;
using platform::text::Variant;

namespace U_Nota_Entrada_Novo {

// A blank series passes, because the range applies only to a series that was given. Both ends are
// included: 920 and 969 pass, 919 and 970 do not.
bool SerieProdutorRuralValida(const platform::db::Field& Serie)
{
    if (Trim(Serie.AsString()).empty())
        return true;
    const int numero = Serie.AsInteger();
    return numero >= 920 && numero <= 969;
}

// The trimmed text must equal its own digits-only copy, so any other character fails the test:
// "001" passes, "A1" is reduced to "1" and fails. Unlike SerieProdutorRuralValida, a blank series
// is refused here.
bool SerieNumerica(const std::string& Serie)
{
    const std::string serie = Trim(Serie);
    return !serie.empty() && SomenteNumeros(serie) == serie;
}

}

using namespace U_Nota_Entrada_Novo;

namespace {

using Parametros = std::vector<std::pair<std::string, Variant>>;

// Short form for the one-value queries of the rules: the lines make up one statement, and the
// parameters are bound by name, so a name used several times in the SQL is listed once.
Variant Valor(const std::vector<std::string>& Linhas, const Parametros& Params)
{
    return U_TALVO::PrimeiroValor(Linhas, Params);
}

// Turns null into an empty string, so that flags and old values can be compared as text without a
// null test at each call.
std::string TextoDe(const Variant& Valor) { return Valor.IsNull() ? std::string() : Valor.AsString(); }

// A column of the invoice's category as text, empty without the category.
std::string FlagCategoria(const Variant& Categoria, const char* Coluna)
{
    return TextoDe(
        U_TALVO::RetornaCampo("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", Coluna, "SEQUENCIAL_CATEGORIA_ENTRADA", "", Categoria));
}

// A code of zero means no code, just as null does. Turning it into null lets the lookups, the IS
// NULL branches in the SQL and the choice between supplier and client treat both cases alike.
Variant SemZero(const Variant& Codigo) { return Codigo.IsNull() || Codigo.AsFloat() == 0 ? Variant::Null() : Codigo; }

// Shows the rule's message and stops the post; the header's tab is selected, and the control takes the focus
// while the header shows.
[[noreturn]] void Recusa(const std::string& Mensagem, MsgDlgType Tipo, Control* Foco = nullptr, TabSheet* Aba = nullptr)
{
    // The message comes first and the focus last, so the user is back on the form with the cursor
    // on the field to correct. The tab is switched before CanFocus is asked, since the control may
    // sit on that page.
    MessageDlg(Mensagem, Tipo, mbOK);
    if (Aba)
        Aba->PageControl()->SetActivePage(Aba);
    if (Foco && F_Nota_Entrada_Detalhe_Novo && F_Nota_Entrada_Detalhe_Novo->Showing() && Foco->CanFocus())
        Foco->SetFocus();
    platform::db::Abort();
}

// The same refusal as Recusa but in a message box with its own caption, and without moving the
// focus or the tab. It does not return either, so callers need no return after it.
[[noreturn]] void RecusaAdvertencia(const std::string& Mensagem)
{
    MessageBox(Mensagem, ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
    platform::db::Abort();
}

// Null while the detail form does not exist. The rules also run in that case, so each use of the
// header tests this pointer first and falls back on the row or skips the check.
TF_Nota_Entrada_Detalhe_Novo* Cabecalho() { return F_Nota_Entrada_Detalhe_Novo.get(); }

// Takes a pointer to member instead of the control itself, so a caller can name the field to focus
// even without a header. The result is then null, which Recusa accepts as no focus.
Control* ControleCabecalho(DBEdit* TF_Nota_Entrada_Detalhe_Novo::* Edit)
{
    return Cabecalho() ? Cabecalho()->*Edit : nullptr;
}

// Stricter than Cabecalho: the form may exist without being on screen. RegraChaveAcesso uses the
// difference to decide whether a mismatch of the key stops the post.
bool CabecalhoMostrado() { return Cabecalho() && Cabecalho()->Showing(); }

std::string Texto(Dataset& Q, const char* Campo) { return Trim(Q.FieldByName(Campo).AsString()); }

// One partner column to check for inactivity: the code and name columns of the invoice row, the
// table and key that lead to its ID_ENTIDADE, and the message for the refusal. The pointers refer
// to string literals, so nothing is owned.
struct EntidadeVerificada {
    const char* codigo;
    const char* nome;
    const char* tabela;
    const char* chave;
    const char* mensagem;
};

// RegrasIdentificacao goes through the entries in this order and stops at the first inactive one,
// so the order decides which message the user sees. A further partner column needs just one more
// entry here.
const EntidadeVerificada kEntidades[] = {
    {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL_FORNECEDOR", "TALVO_MAT.FORNECEDOR", "CODIGO_FORNECEDOR",
     "Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
    {"CODIGO_CLIENTE", "RAZAO_SOCIAL_CLIENTE", "TALVO_FIN.CLIENTE", "CODIGO_CLIENTE",
     "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "},
    {"SEQUENCIAL_TRANSPORTADORA", "RAZAO_SOCIAL", "TALVO_VEN.TRANSPORTADORA", "SEQUENCIAL_TRANSPORTADORA",
     "Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "},
    {"CODIGO_FUNCIONARIO", "NOME", "TALVO_RH.FUNCIONARIO", "CODIGO_FUNCIONARIO",
     "Atenção! Esse Solicitante encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "}};

}

// Each rule shows its message and aborts the post; the columns completed before stay in the row.
void TF_Nota_Entrada_Novo::Q_Nota_EntradaBeforePost(Dataset& Q)
{
    // Taken once before the rules run and handed to those that treat a new invoice differently
    // from an edited one.
    const bool nova = Q.State() == DatasetState::Insert;
    // The order matters, because rules write columns that later ones read.
    // RegrasComplementoEOrdens sets ORIGEM on a new return, and RegrasNumeracao then looks for "D"
    // in it to decide on the table lock. A refusal leaves by way of the abort, so the groups after
    // it do not run.
    RegrasIdentificacao(Q);
    RegrasCategoria(Q, nova);
    RegraChaveAcesso(Q);
    RegrasComplementoEOrdens(Q, nova);
    RegrasRecepcao(Q);
    RegrasContabeis(Q);
    RegrasNumeracao(Q, nova);
    RegrasFinais(Q, nova);
}

// Rules 1 to 6: the accounting-API mark, the SEFAZ state of the key, the rural series, the partner,
// near duplicates and inactive entities.
void TF_Nota_Entrada_Novo::RegrasIdentificacao(Dataset& Q)
{
    auto* cabecalho = Cabecalho();
    if (!Q.FieldByName("IMPORTACAO_CORVINEL_API").IsNull())
        Recusa("Esse Documento foi importado pela API Contábil e não pode ser Reaberto! Para manutenção utilizar o "
               "cadastro de Manutenção Nota Entrada! ",
               MsgDlgType::Error);
    // Without the header no SEFAZ state is known, and "N" matches neither of the refused states.
    // The refusal also needs a key in the row, so an invoice without one passes whatever the state
    // says.
    const std::string situacaoSefaz = cabecalho ? Trim(cabecalho->ErroChaveAcessoSefaz) : "N";
    const std::string chave = Texto(Q, "CHAVE_ACESSO_NFE");
    if ((situacaoSefaz == "CANCELADA" || situacaoSefaz == "NÃO LOCALIZADA") && !chave.empty())
        Recusa("Não é permitido gravar essa Nota com a Chave de acesso " + chave + " pois ela se encontra com a situação " +
                   situacaoSefaz + ", na SEFAZ! Por favor,verifique! ",
               MsgDlgType::Error);
    if (cabecalho && cabecalho->vNFE_Produtor_Rural == 1 && !SerieProdutorRuralValida(Q.FieldByName("SERIE")))
        Recusa("Série de NF-e Produtor Rural fora do invervalo permitido (920 a 969)! Por favor, verifique configuração "
               "nos Parametros Comerciais, aba Faturamento!",
               MsgDlgType::Error);
    // An invoice opened by the import may be saved without a partner at this point. For the others
    // the header's edit is read when the form exists, and its label supplies the word for the
    // message; otherwise DEVOLUCAO chooses between the client and the supplier column.
    if (!NotaAbertaPelaImportacao) {
        const bool cliente = Q.FieldByName("DEVOLUCAO").AsInteger() == 1;
        const std::string parceiro = cabecalho ? Trim(cabecalho->DBEdit1->Text())
                                               : Texto(Q, cliente ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR");
        const std::string rotulo = cabecalho ? cabecalho->Label1->Caption : (cliente ? "Cliente" : "Fornecedor");
        if (parceiro.empty())
            Recusa("Informe o " + rotulo + " para prosseguir com o cadastro da Nota de Entrada", MsgDlgType::Error,
                   ControleCabecalho(&TF_Nota_Entrada_Detalhe_Novo::DBEdit1));
    }
    VerificaNotaSemelhante(Q);
    for (const EntidadeVerificada& e : kEntidades) {
        // An entry is skipped without a code, with code zero or with a blank name in the row, so
        // an invoice with no carrier, for example, does not fail on the carrier.
        const Variant codigo = SemZero(Q.FieldByName(e.codigo).AsVariant());
        if (codigo.IsNull() || Texto(Q, e.nome).empty())
            continue;
        // The active state belongs to the entity and not to the supplier, client, carrier or
        // employee record, so the code is first translated into ID_ENTIDADE. A record without an
        // entity is asked about as entity 0.
        const Variant entidade = U_TALVO::RetornaCampo(e.tabela, "ID_ENTIDADE", e.chave, "", codigo);
        if (U_TALVO::EntidadeAtiva(entidade.IsNull() ? 0 : entidade.AsFloat()) == 0)
            Recusa(e.mensagem, MsgDlgType::Error);
    }
}

// Counts other invoices of the company with the same partner, number, series, species and origin,
// and lets the user decide. It is a question and not a ban: Yes goes on with the post, any other
// answer aborts it without a further message.
void TF_Nota_Entrada_Novo::VerificaNotaSemelhante(Dataset& Q)
{
    // A zero supplier must become null here, because the SQL chooses its branch by it: with a
    // supplier the supplier codes are compared, without one the client codes, and only among
    // invoices that have no supplier either.
    const Variant fornecedor = SemZero(Q.FieldByName("CODIGO_FORNECEDOR").AsVariant());
    const Variant numero = Q.FieldByName("NOTA_ENTRADA").IsNull() ? Variant(0) : Q.FieldByName("NOTA_ENTRADA").AsVariant();
    // In Oracle null never equals null, so NVL puts a blank on both sides to let two missing
    // series, species or origins match. The species is compared without regard to case. The
    // invoice's own sequence is excluded, or editing a saved invoice would report itself. The
    // rural property narrows the search only when it is filled in.
    const Variant semelhantes = Valor(
        {"SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA N",
         " WHERE N.CODIGO_EMPRESA = :CODIGO_EMPRESA",
         "   AND ((:CODIGO_FORNECEDOR IS NOT NULL AND N.CODIGO_FORNECEDOR IS NOT NULL",
         "         AND NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) = :CODIGO_FORNECEDOR)",
         "     OR (:CODIGO_FORNECEDOR IS NULL AND N.CODIGO_FORNECEDOR IS NULL",
         "         AND NVL(N.CODIGO_FORNECEDOR, N.CODIGO_CLIENTE) = :CODIGO_CLIENTE))",
         "   AND N.NOTA_ENTRADA = :NOTA_ENTRADA",
         "   AND NVL(N.SERIE, ' ') = NVL(:SERIE, ' ')",
         "   AND UPPER(NVL(N.ESPECIE, ' ')) = UPPER(NVL(:ESPECIE, ' '))",
         "   AND NVL(N.ORIGEM, ' ') = NVL(:ORIGEM, ' ')",
         "   AND N.SEQUENCIAL_NOTA_ENTRADA <> :SEQUENCIAL_NOTA_ENTRADA",
         "   AND (:ID_PROPRIEDADE_RURAL IS NULL OR N.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL)"},
        {{"CODIGO_EMPRESA", Q.FieldByName("CODIGO_EMPRESA").AsVariant()},
         {"CODIGO_FORNECEDOR", fornecedor},
         {"CODIGO_CLIENTE", Q.FieldByName("CODIGO_CLIENTE").AsVariant()},
         {"NOTA_ENTRADA", numero},
         {"SERIE", Q.FieldByName("SERIE").AsVariant()},
         {"ESPECIE", Q.FieldByName("ESPECIE").AsVariant()},
         {"ORIGEM", Q.FieldByName("ORIGEM").AsVariant()},
         {"SEQUENCIAL_NOTA_ENTRADA", Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()},
         {"ID_PROPRIEDADE_RURAL", Q.FieldByName("ID_PROPRIEDADE_RURAL").AsVariant()}});
    if (semelhantes.AsInteger() > 0 && MessageDlg(kNotaSemelhante, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        platform::db::Abort();
}

// Rules 7 and 8: the document model while open, the supplier and the category's state.
void TF_Nota_Entrada_Novo::RegrasCategoria(Dataset& Q, bool Nova)
{
    auto* cabecalho = Cabecalho();
    // A closed invoice may be saved without a document model; without the header the invoice
    // counts as open and the model is required.
    const bool fechada = cabecalho && cabecalho->NotaFechada();
    if (!fechada && Texto(Q, "CODIGO_MODELO_DOCUMENTO").empty())
        Recusa("É necessário informar o Modelo do Documento na Aba Dados! ", MsgDlgType::Error,
               ControleCabecalho(&TF_Nota_Entrada_Detalhe_Novo::DBEdtModeloDocumento),
               cabecalho ? cabecalho->TabSheetItens : nullptr);
    const auto categoria = U_TALVO::RetornaRegistro("TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
                                                    "NVL(DEVOLUCAO, 0) DEVOLUCAO, NVL(ATIVA, 0) ATIVA",
                                                    "SEQUENCIAL_CATEGORIA_ENTRADA", "",
                                                    Q.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    // A category that is not found passes here. RegrasFinais looks it up again with a further
    // condition and refuses the invoice when no row comes back.
    if (!categoria)
        return;
    // Only categories that are not returns need an active supplier. The lookup already filters on
    // SITUACAO = 'A', so a missing supplier and an inactive one give the same refusal.
    if (categoria->ParamByName("DEVOLUCAO").AsInteger() != 1) {
        const auto fornecedor = U_TALVO::RetornaRegistro("TALVO_MAT.FORNECEDOR", "FORMA_CALCULO_DIFAL",
                                                         "CODIGO_FORNECEDOR", "SITUACAO = 'A'",
                                                         SemZero(Q.FieldByName("CODIGO_FORNECEDOR").AsVariant()));
        if (!fornecedor)
            Recusa("Fornecedor inexistente ou inativo!", MsgDlgType::Error,
                   ControleCabecalho(&TF_Nota_Entrada_Detalhe_Novo::DBEdit1));
        const std::string difal = fornecedor->ParamByName("FORMA_CALCULO_DIFAL").AsString();
        // The supplier's DIFAL calculation form replaces the one in the row, but only when the
        // supplier has one; a blank leaves the row's value as it is.
        if (!difal.empty())
            Q.FieldByName("FORMA_CALCULO_DIFAL").SetAsString(difal);
    }
    // Checked on insert only, so an invoice saved earlier can still be edited after its category
    // has been deactivated.
    if (Nova && categoria->ParamByName("ATIVA").AsInteger() == 0)
        Recusa("Categoria informada não está ativa!", MsgDlgType::Error);
}

// Rule 9: the rural property's document, else the partner's CGC.
std::string TF_Nota_Entrada_Novo::DocumentoParceiro(Dataset& Q)
{
    // The property's own CNPJ comes first, then the producer's document, chosen by POSSUI_CNPJ,
    // and last the digits of the entity's CPF_CNPJ. The left joins keep the property's row when
    // producer or entity is absent, so the next choice can still apply. Without any of them the
    // result is empty.
    if (!Q.FieldByName("ID_PROPRIEDADE_RURAL").IsNull())
        return TextoDe(Valor({"SELECT NVL(PR.CNPJ_PROPRIEDADE,",
                      "           NVL(DECODE(NVL(P.POSSUI_CNPJ, 0), 0, P.CPF_CNPJ, P.CNPJ), TALVO.SO_NUMERO(E.CPF_CNPJ)))",
                      "  FROM TALVO_PEC.PROPRIEDADE_RURAL PR",
                      "  LEFT JOIN TALVO_PEC.PECUARISTA P ON P.ID_ENTIDADE = PR.ID_ENTIDADE",
                      "  LEFT JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = PR.ID_ENTIDADE",
                      " WHERE PR.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"},
                     {{"ID_PROPRIEDADE_RURAL", Q.FieldByName("ID_PROPRIEDADE_RURAL").AsVariant()}}));
    // A supplier code of zero counts as none, so such an invoice takes the client's CGC.
    return Q.FieldByName(SemZero(Q.FieldByName("CODIGO_FORNECEDOR").AsVariant()).IsNull() ? "CGC_CLIENTE" : "CGC_FORNECEDOR")
        .AsString();
}

// Rule 10: the digits of the combo company's CGC; none under "<Todas>".
std::string TF_Nota_Entrada_Novo::DocumentoEmpresa()
{
    if (EmpresaCombo() == 0)
        return {};
    return TextoDe(Valor({"SELECT TALVO.SO_NUMERO(CGC) FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"},
                         {{"CODIGO_EMPRESA", Variant(EmpresaCombo())}}));
}

// A disabled key field in the header overrides the document model: no key is asked for, and
// RegraChaveAcesso then clears the one in the row. Otherwise the model's ELETRONICO flag decides,
// and a model that is missing or not found counts as not electronic.
bool TF_Nota_Entrada_Novo::ExigeChaveAcesso()
{
    auto* cabecalho = Cabecalho();
    if (cabecalho && !cabecalho->DBEdit_ChaveAcessoNFe->Enabled)
        return false;
    return TextoDe(U_TALVO::RetornaCampo("TALVO_FIS.MODELO_DOCUMENTO_EFD", "ELETRONICO", "ID_MODELO_DOCUMENTO_EFD", "",
                                         Q_Nota_Entrada.FieldByName("ID_MODELO_DOCUMENTO_EFD").AsVariant())) == "1";
}

// Rule 11: an electronic model needs a key that matches the typed invoice; an import goes on after the warning.
void TF_Nota_Entrada_Novo::RegraChaveAcesso(Dataset& Q)
{
    if (!ExigeChaveAcesso()) {
        // A key left over from an earlier model is removed, so a non-electronic invoice is not
        // stored with one.
        Q.FieldByName("CHAVE_ACESSO_NFE").Clear();
        return;
    }
    // The flag has to be set before Recusa, which does not return. The code after each call
    // depends on that as well: estado is dereferenced further down without another test.
    const auto divergencia = [this](const std::string& Mensagem, DBEdit* TF_Nota_Entrada_Detalhe_Novo::* Foco) {
        encontrouDivergencia = true;
        Recusa(Mensagem, MsgDlgType::Warning, Foco ? ControleCabecalho(Foco) : nullptr);
    };
    const std::string chave = Texto(Q, "CHAVE_ACESSO_NFE");
    // This check and the ones up to the SEFAZ code abort the post in an import too. Only the final
    // comparison of the key lets an invoice go on while the header is not shown.
    if (chave.empty())
        divergencia("Para o Modelo de Documento Digitado é Obrigatório Informar a Chave de Acesso!",
                    &TF_Nota_Entrada_Detalhe_Novo::DBEdit_ChaveAcessoNFe);
    if (!SerieNumerica(Q.FieldByName("SERIE").AsString()))
        divergencia("Para Documento Eletrônico é Permitido Apenas Série Numérica, Por Favor Verifique!",
                    &TF_Nota_Entrada_Detalhe_Novo::DBEdit3);
    // The key is checked against the state's SEFAZ code, so the partner's UF must lead to a state
    // that has one. Null is read as 0 by the NVL and refused in the same way as a real zero.
    const std::string uf = Q.FieldByName("UF_CLIENTE_FORNECEDOR").AsString();
    const auto estado = U_TALVO::RetornaRegistro("TALVO_MAT.ESTADO", "NVL(CODIGO_ORGAO_SEFAZ, 0) CODIGO_ORGAO_SEFAZ",
                                                 "UF", "", Variant(uf));
    if (!estado)
        divergencia("Estado (" + uf + ") Informado no Cadastro do fornecedor, Não Informado no Cadastro de Estado, Por "
                    "Favor Verifique o Cadastro!",
                    nullptr);
    const int orgao = estado->ParamByName("CODIGO_ORGAO_SEFAZ").AsInteger();
    if (orgao == 0)
        divergencia("É Necessário informar o Código do Orgão Sefaz para o Estado " + uf +
                        ", Esse Código deve ser informado no Cadastro de estado!",
                    nullptr);
    // The key is compared with the state code, the partner's document, the issue date, the model,
    // the series, the number and the company's document. An empty message means that it agrees.
    // The earlier checks matter here: the series is read as an integer only after SerieNumerica
    // has accepted it.
    const std::string mensagem = U_TALVO::ValidaChaveAcesso(
        chave, orgao, DocumentoParceiro(Q), Q.FieldByName("DATA_EMISSAO").AsDateTime(),
        Q.FieldByName("CODIGO_MODELO_DOCUMENTO").AsInteger(), Q.FieldByName("SERIE").AsInteger(),
        Q.FieldByName("NOTA_ENTRADA").AsFloat(), DocumentoEmpresa());
    if (mensagem.empty())
        return;
    encontrouDivergencia = true;
    MessageDlg(mensagem, MsgDlgType::Warning, mbOK);
    // With the header hidden or absent, the user has seen the warning and the post continues with
    // encontrouDivergencia set. With the header on screen, the key field takes the focus if it can
    // and the post is aborted.
    if (!CabecalhoMostrado())
        return;
    if (Cabecalho()->DBEdit_ChaveAcessoNFe->CanFocus())
        Cabecalho()->DBEdit_ChaveAcessoNFe->SetFocus();
    platform::db::Abort();
}

// Rules 12 to 14: a complement of itself, purchase orders issued after the invoice, a return's origin.
void TF_Nota_Entrada_Novo::RegrasComplementoEOrdens(Dataset& Q, bool Nova)
{
    // Number and series must both agree for the refusal: invoice 1500/1 cannot complement 1500/1,
    // but it can complement 1500/2.
    const double numero = Q.FieldByName("NOTA_ENTRADA").AsFloat();
    const double complemento = Q.FieldByName("NOTA_COMPLEMENTO").AsFloat();
    if (numero == complemento && Q.FieldByName("SERIE").AsString() == Q.FieldByName("SERIE_COMPLEMENTO").AsString())
        RecusaAdvertencia("O N° da NF(" + Q.FieldByName("NOTA_ENTRADA").AsString() + "/" + Q.FieldByName("SERIE").AsString() +
                          ")" + " não pode ser igual ao N° da NF Complementar(" +
                          Q.FieldByName("NOTA_COMPLEMENTO").AsString() + "/" +
                          Q.FieldByName("SERIE_COMPLEMENTO").AsString() + ")");
    const Variant categoria = Q.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant();
    const auto flag = [&](const char* Coluna) { return FlagCategoria(categoria, Coluna); };
    // The count runs only for categories whose issue date has to be validated. The comparison is
    // strict, so an order issued at the same moment as the invoice is accepted, and one later
    // order is enough to refuse it.
    if (U_Nota_Entrada_Detalhe_Novo::validar_emissao_compra(categoria) &&
        Valor({"SELECT COUNT(*) FROM TALVO_MAT.V_ORDEM_COMPRA_ENTREGUE",
               " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND DATA_EMISSAO > :DATA_EMISSAO"},
              {{"SEQUENCIAL_NOTA_ENTRADA", Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()},
               {"DATA_EMISSAO", Q.FieldByName("DATA_EMISSAO").AsVariant()}})
                .AsInteger() > 0)
        Recusa("ATENÇÃO: Há orden(s) de compra(s) com a emissão maior que a emissão da nota !", MsgDlgType::Error);
    // On insert a return gets its origin from the category: "D" when the category prints the
    // return invoice, otherwise "M". An edited invoice keeps the origin it has.
    if (Nova && flag("DEVOLUCAO") == "1")
        Q.FieldByName("ORIGEM").SetAsString(flag("IMPRIME_NOTA_DEVOLUCAO") == "1" ? "D" : "M");
}

// Rule 15: the goods reception the category asks for.
void TF_Nota_Entrada_Novo::RegrasRecepcao(Dataset& Q)
{
    const auto categoria = U_TALVO::RetornaRegistro(
        "TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
        "NVL(DEVOLUCAO, 0) DEVOLUCAO, ATUALIZA_ESTOQUE_ENTRADA, NVL(NOTA_COMPLEMENTO, 0) NOTA_COMPLEMENTO, "
        "NVL(SOLICITA_NUMERO_RECEPCAO, 0) SOLICITA_NUMERO_RECEPCAO",
        "SEQUENCIAL_CATEGORIA_ENTRADA", "", Q.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    if (!categoria)
        return;
    const bool solicita = categoria->ParamByName("SOLICITA_NUMERO_RECEPCAO").AsInteger() == 1;
    const bool semRecepcao = Q.FieldByName("ID_RECEPCAO_PRODUTO").IsNull();
    // The search for a reception applies to this one flow and leaves out return categories. The
    // test after this block stands apart from both conditions.
    if (vFluxoEntrada == "EN" && categoria->ParamByName("DEVOLUCAO").AsInteger() != 1) {
        // The fields are filled by position, so their order must follow the declaration of
        // TRetornoNFOrigem. The reference starts as the invoice itself, and BuscaNFOrigem replaces
        // it for a complement, because the goods were received under the origin's number and
        // series.
        TRetornoNFOrigem referencia{Q.FieldByName("CODIGO_EMPRESA").AsFloat(),
                                    Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat(),
                                    Q.FieldByName("CODIGO_FORNECEDOR").AsFloat(),
                                    Q.FieldByName("DEVOLUCAO").AsInteger(),
                                    Q.FieldByName("NOTA_ENTRADA").AsFloat(),
                                    Q.FieldByName("SERIE").AsString(),
                                    Q.FieldByName("NOTA_COMPLEMENTO").AsFloat(),
                                    Q.FieldByName("SERIE_COMPLEMENTO").AsString()};
        if (categoria->ParamByName("NOTA_COMPLEMENTO").AsInteger() == 1)
            referencia = BuscaNFOrigem(referencia);
        // RECEPCAO_PRODUTO knows the partner by entity, so the supplier code is translated through
        // FORNECEDOR inside the query.
        const bool recepcao =
            Valor({"SELECT COUNT(*) FROM TALVO_VEN.RECEPCAO_PRODUTO R",
                   " WHERE R.NUMERO_NOTA_ENTRADA = :NUMERO AND R.SERIE = :SERIE",
                   "   AND R.ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM TALVO_MAT.FORNECEDOR F",
                   "                         WHERE F.CODIGO_FORNECEDOR = :FORNECEDOR)"},
                  {{"NUMERO", Variant(referencia.Nota_Entrada)},
                   {"SERIE", Variant(referencia.Serie)},
                   {"FORNECEDOR", Variant(referencia.cod_cli_for)}})
                .AsInteger() > 0;
        if (categoria->ParamByName("ATUALIZA_ESTOQUE_ENTRADA").AsString() == "S") {
            if (recepcao && solicita && semRecepcao)
                Recusa("Não existe recepção para esta nota. É necessário recepcionar a mercadoria.", MsgDlgType::Error);
        } else if (recepcao) {
            Recusa("A categoria usada é do tipo \"não atualiza estoque entrada\", porém existe recepção para esta "
                   "nota.\rNão é possível gravar a nota.",
                   MsgDlgType::Error);
        }
    }
    // Applies in each flow and to returns as well: a category that asks for a reception number
    // cannot be saved while ID_RECEPCAO_PRODUTO is empty.
    if (solicita && semRecepcao)
        Recusa("A categoria usada esta marcada que Solicita Recepção , porém não existe recepção para esta nota.\rInforme "
               "uma Recepção!",
               MsgDlgType::Error);
}

// Rules 16 and 17: the unified chart's account and cost object; the origin of a return complement on closing.
void TF_Nota_Entrada_Novo::RegrasContabeis(Dataset& Q)
{
    auto* cabecalho = Cabecalho();
    if (cabecalho && cabecalho->plano_contas_unificado == 1)
        RegraPlanoContasUnificado(Q, *cabecalho);
    const Variant categoria = Q.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant();
    const auto flag = [&](const char* Coluna) { return FlagCategoria(categoria, Coluna); };
    // Only a category that is both a complement and a return goes on to the search for its origin;
    // a missing category gives empty flags and leaves here.
    if (flag("NOTA_COMPLEMENTO") != "1" || flag("DEVOLUCAO") != "1")
        return;
    const Variant origem = Valor({"SELECT SEQUENCIAL_NOTA_ENTRADA FROM TALVO_MAT.NOTA_ENTRADA",
                                  " WHERE NOTA_ENTRADA = :NOTA_COMPLEMENTO AND SERIE = :SERIE_COMPLEMENTO",
                                  "   AND NVL(CODIGO_CLIENTE, CODIGO_FORNECEDOR) = :CODIGO_CLIENTE"},
                                 {{"NOTA_COMPLEMENTO", Q.FieldByName("NOTA_COMPLEMENTO").AsVariant()},
                                  {"SERIE_COMPLEMENTO", Q.FieldByName("SERIE_COMPLEMENTO").AsVariant()},
                                  {"CODIGO_CLIENTE", Q.FieldByName("CODIGO_CLIENTE").AsVariant()}});
    // True only for the save that changes SITUACAO to "F". An open complement can therefore be
    // saved before its origin exists, and one that was already closed can be edited without
    // meeting this refusal again.
    const bool fecha = Q.FieldByName("SITUACAO").AsString() == "F" && TextoDe(Q.FieldByName("SITUACAO").OldValue()) != "F";
    if (origem.IsNull() && fecha)
        RecusaAdvertencia("A categoria Informada (" + Q.FieldByName("NOME_CATEGORIA").AsString() +
                          ") é do tipo \"Nota de Complemento\" e necessita da NF de Origem. \rA NF informada (" +
                          Q.FieldByName("NOTA_COMPLEMENTO").AsString() + "-" +
                          Q.FieldByName("SERIE_COMPLEMENTO").AsString() + ") não existe.");
}

void TF_Nota_Entrada_Novo::RegraPlanoContasUnificado(Dataset& Q, TF_Nota_Entrada_Detalhe_Novo& Cabecalho)
{
    const Variant empenho = Q.FieldByName("CODIGO_EMPENHO").AsVariant();
    // This call has to come before the reads of Q_ContaContabil, which are meant for the account
    // of this row's CODIGO_EMPENHO.
    Cabecalho.verifica_conta_contabil(empenho);
    auto& conta = Cabecalho.Q_ContaContabil;
    // An account that takes cost objects needs one that is active and linked to it. An empty
    // CODIGO_OBJETO_CUSTO matches no row, so the count is 0 and leaving the column blank is
    // refused too.
    if (conta.FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() >= 1 &&
        Valor({"SELECT COUNT(*) FROM TALVO_GER.OBJETO_CUSTO OC",
               " INNER JOIN TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO ON CO.CODIGO_OBJETO_CUSTO = OC.CODIGO_OBJETO_CUSTO",
               " WHERE OC.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO AND OC.ATIVO = 1",
               "   AND CO.CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL"},
              {{"CODIGO_OBJETO_CUSTO", Q.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant()},
               {"CODIGO_CONTA_CONTABIL", conta.FieldByName("CODIGO_CONTA_CONTABIL").AsVariant()}})
                .AsInteger() == 0)
        Recusa("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ", MsgDlgType::Error);
    if (conta.FieldByName("POSSUI_CENTRO_CUSTO").AsInteger() == 0 && !Q.FieldByName("CODIGO_OBJETO_CUSTO").IsNull())
        Q.FieldByName("CODIGO_OBJETO_CUSTO").Clear();
    if (empenho.IsNull())
        return;
    // The account must be active, of financial type 1 and without child accounts. It may belong to
    // the invoice's company or to a company that has the invoice's company as a branch, which is
    // what the FILIAL subquery adds.
    const bool valido =
        Valor({"SELECT COUNT(*) FROM TALVO_GER.EMPENHO EP",
               " INNER JOIN TALVO_FIS.CONTA_CONTABIL CC ON CC.CONTA = EP.CODIGO_EMPENHO",
               " WHERE EP.CODIGO_EMPENHO = :CODIGO_EMPENHO AND EP.ATIVO = 1 AND EP.TIPO_EMPENHO_FINANCEIRO = 1",
               "   AND (CC.CODIGO_EMPRESA = :CODIGO_EMPRESA",
               "        OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL FI",
               "                                  WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))",
               "   AND TALVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0"},
              {{"CODIGO_EMPENHO", empenho}, {"CODIGO_EMPRESA", Q.FieldByName("CODIGO_EMPRESA").AsVariant()}})
            .AsInteger() > 0;
    if (!valido)
        Recusa("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
               "configurá-la no cadastro de Plano de Contas! ",
               MsgDlgType::Error);
}

// Rules 18 to 21: the numbering lock, the bulletin change, a cancelled NF-e and the own invoice's number.
void TF_Nota_Entrada_Novo::RegrasNumeracao(Dataset& Q, bool Nova)
{
    // The block has no COMMIT, so the exclusive locks last until the surrounding transaction ends,
    // and other sessions cannot change either table meanwhile. They are taken before the next
    // number is read below. Other code that locks both tables should keep the same order,
    // NOTA_SAIDA first, or two sessions can block each other.
    if (utiliza_nfe == 1 && tipo_ambiente == 1 && Q.FieldByName("ORIGEM").AsString() == "D" && Nova) {
        Query bloqueio(nullptr, "Q_BloqueioNumeracao", "Data_Base");
        bloqueio.SQL().AddStrings({"BEGIN", "  LOCK TABLE TALVO_MAT.NOTA_SAIDA IN EXCLUSIVE MODE;",
                                   "  LOCK TABLE TALVO_MAT.NOTA_ENTRADA IN EXCLUSIVE MODE;", "END;"});
        bloqueio.ExecSQL();
    }
    // Compares the stored bulletin with the one about to be saved; both are read as text, so null
    // and blank count as equal. On insert v_ExibeMensagem keeps its former value.
    if (Q.State() == DatasetState::Edit)
        v_ExibeMensagem = TextoDe(Q.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").OldValue()) !=
                          Q.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsString();
    auto* cabecalho = Cabecalho();
    const std::string situacaoNfe =
        cabecalho ? cabecalho->retornaSituacaoNfe(Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat()) : "D";
    // A cancelled NF-e forces the invoice's own state to "C", whatever the user set. Without the
    // header the state is taken as "D", which changes nothing.
    if (situacaoNfe == "C" && Q.FieldByName("SITUACAO").AsString() != "C")
        Q.FieldByName("SITUACAO").SetAsString("C");
    // The number is drawn only for a new invoice that is printed here, and only with the header,
    // which owns the query. In the other cases NOTA_ENTRADA stays as it was entered.
    if (!Nova || Q.FieldByName("IMPRIME_NOTA").AsInteger() != 1 || !cabecalho)
        return;
    const bool devolucao = Q.FieldByName("DEVOLUCAO").AsInteger() == 1;
    auto& numero = cabecalho->Q_NumeroNFe;
    numero.Close();
    numero.ParamByName("CODIGO_EMPRESA").SetValue(Q.FieldByName("CODIGO_EMPRESA").AsVariant());
    // A return takes precedence over the rural producer setting: with both present the type is
    // "DS" and not "NEP".
    numero.ParamByName("TIPO").SetAsString(devolucao ? "DS" : cabecalho->vNFE_Produtor_Rural == 1 ? "NEP" : "NE");
    numero.Open();
    // Overwrites whatever number was in the row, and must happen before the query is closed, since
    // the value is read from its current record.
    Q.FieldByName("NOTA_ENTRADA").SetValue(numero.FieldByName("NUMERO").AsVariant());
    numero.Close();
}

// Rules 22 to 27: livestock orders, a negative total, the stamp, the contract's instalment, the category's
// permission, the physical reception and the freight cities.
void TF_Nota_Entrada_Novo::RegrasFinais(Dataset& Q, bool Nova)
{
    auto* cabecalho = Cabecalho();
    const Variant categoria = Q.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant();
    if (cabecalho && cabecalho->valida_ordem_compra_animais &&
        FlagCategoria(categoria, "EXIGE_ORDEM_COMPRA_ANIMAIS") == "1") {
        // The query belongs to the cattle page nested in the header's finance part, so that whole
        // chain of pages must exist by now. It is closed and reopened to see the orders as they
        // stand in the database, and it stays open for that page.
        auto& ordens = cabecalho->Financeiro->Ordens->Gado->qryOrdCompAnimais;
        ordens.Close();
        ordens.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
        ordens.Open();
        if (ordens.IsEmpty())
            Recusa("A Categoria informada exige que seja informada ao menos uma ordem de compra de animais!!",
                   MsgDlgType::Error);
    }
    // A total of exactly zero is accepted.
    if (Q.FieldByName("VALOR_TOTAL").AsFloat() < 0)
        Recusa("O valor total não pode ser negativo! Por favor, verifique se já foi informado o valor total dos "
               "Produtos ou dos Serviços ou se o valor do desconto não está deixando o total da nota com valor Negativo!",
               MsgDlgType::Warning);
    RegraTimbrado(Q);
    // An instalment due on the day of entry passes; one due earlier is refused. With no contract
    // or no due date there is nothing to compare.
    if (cabecalho && cabecalho->contrato_despesa == 1 && !Q.FieldByName("ID_CONTRATO").IsNull() &&
        !Q.FieldByName("VENCIMENTO_PARCELA").IsNull() &&
        Q.FieldByName("VENCIMENTO_PARCELA").AsDateTime() < Q.FieldByName("DATA_ENTRADA").AsDateTime())
        Recusa("Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do "
               "contrato!",
               MsgDlgType::Error);
    // The lookup carries the permission condition, so a category that does not exist and one that
    // is not permitted both return no row and end in the same refusal.
    const auto permitida = U_TALVO::RetornaRegistro(
        "TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "NVL(POSSUI_RECEPCAO_FISICA, 0) POSSUI_RECEPCAO_FISICA",
        "SEQUENCIAL_CATEGORIA_ENTRADA",
        kCondicaoCategoriaPermitida, categoria);
    if (!permitida)
        Recusa(kCategoriaSemPermissao, MsgDlgType::Error);
    // For a closed invoice the physical reception and the freight cities are no longer checked;
    // the rules above this point still apply to it.
    if (cabecalho && cabecalho->NotaFechada())
        return;
    if (permitida->ParamByName("POSSUI_RECEPCAO_FISICA").AsInteger() == 1)
        RegraRecepcaoFisica(Q);
    const std::string modelo = Texto(Q, "CODIGO_MODELO_DOCUMENTO");
    const bool frete = modelo == "57" || modelo == "63" || modelo == "67";
    // The cities are required of a new invoice and of an edited one that was not closed before the
    // edit. The old value is used, so the very save that closes the invoice is still checked.
    if (!frete || (!Nova && TextoDe(Q.FieldByName("SITUACAO").OldValue()) == "F"))
        return;
    if (Texto(Q, "ORIGEM_FRETE").empty())
        Recusa("Atenção! Para os Modelos Documento 57, 63 e 67 é obrigatório informar o campo Município Origem. Por "
               "favor, verifique!",
               MsgDlgType::Error);
    if (Texto(Q, "DESTINO_FRETE").empty())
        Recusa("Atenção! Para os Modelos Documento 57, 63 e 67 é obrigatório informar o campo Município Destino. Por "
               "favor, verifique!",
               MsgDlgType::Error);
}

// The stamp is checked only for companies with country code 5860 and only when a number was
// entered; a blank stamp is not an error. The settings query is opened on first use and left open
// for later posts.
void TF_Nota_Entrada_Novo::RegraTimbrado(Dataset& Q)
{
    if (!Q_ConfigTalvo.Active())
        Q_ConfigTalvo.Open();
    if (Q_ConfigTalvo.FieldByName("CODIGO_PAIS_EMPRESA").AsInteger() != 5860 || Texto(Q, "NUMERO_TIMBRADO").empty())
        return;
    if (!LocalizaTimbrado(Q))
        Recusa(kTimbradoInvalido, MsgDlgType::Error);
}

// More than a search: on success it also writes the stamp's control ID and expiry date into the
// row being posted. When nothing is found the row stays unchanged and RegraTimbrado refuses the
// post.
bool TF_Nota_Entrada_Novo::LocalizaTimbrado(Dataset& Q)
{
    Query timbrado(nullptr, "Q_Timbrado", "Data_Base");
    // The stamp may be registered under the invoice's supplier, or under a supplier that shares
    // its entity with the invoice's client, which covers returns from a client. With several
    // matches the sort puts the earliest expiry date first, and that record is used.
    timbrado.SQL().AddStrings({"SELECT CT.ID_CONTROLE_TIMBRADO, CT.DATA_VALIDADE FROM TALVO_FIS.CONTROLE_TIMBRADO CT",
                               " WHERE CT.NUMERO_TIMBRADO = :NUMERO_TIMBRADO",
                               "   AND (CT.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR",
                               "        OR CT.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR FROM TALVO_MAT.FORNECEDOR F",
                               "                                      INNER JOIN TALVO_FIN.CLIENTE C ON C.ID_ENTIDADE = F.ID_ENTIDADE",
                               "                                     WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE))",
                               " ORDER BY CT.DATA_VALIDADE"});
    timbrado.ParamByName("NUMERO_TIMBRADO").SetValue(Q.FieldByName("NUMERO_TIMBRADO").AsVariant());
    timbrado.ParamByName("CODIGO_FORNECEDOR").SetValue(Q.FieldByName("CODIGO_FORNECEDOR").AsVariant());
    timbrado.ParamByName("CODIGO_CLIENTE").SetValue(Q.FieldByName("CODIGO_CLIENTE").AsVariant());
    timbrado.Open();
    if (timbrado.IsEmpty())
        return false;
    Q.FieldByName("ID_CONTROLE_TIMBRADO").SetValue(timbrado.FieldByName("ID_CONTROLE_TIMBRADO").AsVariant());
    Q.FieldByName("DATA_VALIDADE").SetValue(timbrado.FieldByName("DATA_VALIDADE").AsVariant());
    return true;
}

// Compares the entry date with the goods' physical reception, if one is recorded, and offers to
// align it. Goods received on day 10 with an invoice issued on day 12 are refused; issued on day 8
// and entered on day 9, the user is asked, and Yes moves the entry date to day 10.
void TF_Nota_Entrada_Novo::RegraRecepcaoFisica(Dataset& Q)
{
    Query recepcao(nullptr, "Q_RecepcaoFisica", "Data_Base");
    recepcao.SQL().AddStrings({"SELECT R.ID_RECEPCAO_PRODUTO, R.DATA_RECEPCAO FROM TALVO_VEN.RECEPCAO_PRODUTO R",
                               " INNER JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE",
                               " WHERE R.NUMERO_NOTA_ENTRADA = :NOTA_ENTRADA AND R.SERIE = :SERIE",
                               "   AND R.CODIGO_EMPRESA = :CODIGO_EMPRESA AND R.TIPO_DOCUMENTO = 'N'",
                               "   AND E.CODIGO_ENTIDADE = :CODIGO_FORNECEDOR"});
    // Works only because the parameters carry the same names as the row's columns; renaming one in
    // the SQL means changing it here too.
    for (const char* p : {"NOTA_ENTRADA", "SERIE", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR"})
        recepcao.ParamByName(p).SetValue(Q.FieldByName(p).AsVariant());
    recepcao.Open();
    if (recepcao.IsEmpty())
        return;
    const platform::text::DateTime data = recepcao.FieldByName("DATA_RECEPCAO").AsDateTime();
    if (Q.FieldByName("DATA_ENTRADA").AsDateTime() == data)
        return;
    const std::string sufixo = recepcao.FieldByName("ID_RECEPCAO_PRODUTO").AsString() +
                               " feita na data: " + platform::text::FormatDateTime("dd/mm/yyyy", data) + "!";
    // Tested before the question, because moving the entry date to the reception would leave it
    // earlier than the issue date.
    if (Q.FieldByName("DATA_EMISSAO").AsDateTime() > data)
        Recusa("Atenção! Existem problemas com a Data Emissão e Entrada da Nota. A Data Emissão da Nota está maior que "
               "a Data da Recepção Física das mercadorias! Recepção Física no. " + sufixo + " Verifique!",
               MsgDlgType::Warning);
    // Declining aborts the post, so the invoice is not saved with an entry date that differs from
    // the reception.
    if (MessageDlg("Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das mercadorias! "
                   "Recepção Física no. " + sufixo + " Deseja atualizar a Data Entrada da Nota? (S/N)",
                   MsgDlgType::Information, mbYesNo) != mrYes)
        platform::db::Abort();
    Q.FieldByName("DATA_ENTRADA").SetAsDateTime(data);
}

// The walk stops at the first invoice already visited: a chain that loops back has no origin.
TRetornoNFOrigem TF_Nota_Entrada_Novo::BuscaNFOrigem(TRetornoNFOrigem NF)
{
    // Seeded with the starting invoice, so a chain leading back to it is caught as well. If 100 in
    // turn pointed to 300, the insert would fail and the walk would end in an error instead of
    // running forever.
    std::set<double> visitadas{NF.sequencial_nota_entrada};
    for (;;) {
        // The query must be closed before each pass so that reopening it uses the new parameters.
        // They come from NF, which already holds copies of the previous record's values.
        Q_BuscaNFOrigem.Close();
        Q_BuscaNFOrigem.ParamByName("CODIGO_EMPRESA").SetAsFloat(NF.codigo_empresa);
        Q_BuscaNFOrigem.ParamByName("NOTA_COMPLEMENTO").SetAsFloat(NF.Nota_Complemento);
        Q_BuscaNFOrigem.ParamByName("SERIE_COMPLEMENTO").SetAsString(NF.Serie_Complemento);
        Q_BuscaNFOrigem.ParamByName("DEVOLUCAO").SetAsInteger(NF.devolucao);
        Q_BuscaNFOrigem.ParamByName("COD_CLI_FOR").SetAsFloat(NF.cod_cli_for);
        Q_BuscaNFOrigem.Open();
        if (Q_BuscaNFOrigem.IsEmpty())
            break;
        const double sequencial = Q_BuscaNFOrigem.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
        if (!visitadas.insert(sequencial).second) {
            Q_BuscaNFOrigem.Close();
            // The exception passes through RegrasRecepcao and out of the post handler, so an
            // invoice in a circular chain is not saved.
            throw platform::db::DatabaseError(kCicloComplemento);
        }
        const int devolucao = Q_BuscaNFOrigem.FieldByName("DEVOLUCAO").AsInteger();
        // Filled by position, like the reference in RegrasRecepcao. The partner column depends on
        // the record just found: a return is identified by its client, any other invoice by its
        // supplier, and the next pass searches with that code.
        NF = {Q_BuscaNFOrigem.FieldByName("CODIGO_EMPRESA").AsFloat(),
              sequencial,
              Q_BuscaNFOrigem.FieldByName(devolucao == 1 ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR").AsFloat(),
              devolucao,
              Q_BuscaNFOrigem.FieldByName("NOTA_ENTRADA").AsFloat(),
              Q_BuscaNFOrigem.FieldByName("SERIE").AsString(),
              Q_BuscaNFOrigem.FieldByName("NOTA_COMPLEMENTO").AsFloat(),
              Q_BuscaNFOrigem.FieldByName("SERIE_COMPLEMENTO").AsString()};
    }
    Q_BuscaNFOrigem.Close();
    return NF;
}
