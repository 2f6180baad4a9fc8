// The release of the manifest being assembled: the manifest row, its orders linked in loading
// order, the taxpayer check of its customers and the transport data, in one transaction.

#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Acoes.h"

#include "core/U_DataModule_Library.h"
#include "core/U_TALVO.h"
#include "integrations/U_ExpedicaoNovoConsultaClienteSefaz.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;

namespace {

// An empty text or number of the memory record travels as Null.
Variant ValorOuNulo(const Dataset& Registro, const char* Campo)
{
    // A text of spaces only also becomes Null. Other values pass on unchanged, without being
    // trimmed.
    const auto& campo = Registro.FieldByName(Campo);
    if (campo.IsNull() || platform::text::Trim(campo.AsString()).empty())
        return Variant::Null();
    return campo.AsVariant();
}

// Runs one statement built from Linhas. Values are bound by name, so their order in Parametros is
// free, but each name must occur as a parameter in the text. Nome only labels the query object.
void Executa(const std::vector<std::string>& Linhas, const std::vector<std::pair<std::string, Variant>>& Parametros,
             const char* Nome = "Q_Libera")
{
    Query q(Nome, "Data_Base");
    for (const auto& linha : Linhas)
        q.SQL().Add(linha);
    for (const auto& [nome, v] : Parametros)
        q.ParamByName(nome).SetValue(v);
    q.ExecSQL();
}

// Each entry serves as memory-record field, table column and parameter name at once. The insert
// and the update of step 10 both loop over this list, so a column added here reaches both
// statements and must exist on both sides.
const char* const kColunasTransporte[] = {
    "NUMERO_LACRE",      "HORARIO_LACRE",    "OBSERVACOES",       "UF_PLACA",           "PLACA_VEICULO",
    "SEQUENCIAL_TRANSPORTADORA", "CODIGO_VEICULO", "CODIGO_MOTORISTA", "CODIGO_ENTREGADOR", "CODIGO_ENTREGADOR2",
};

// Step 5: the new manifest row; the transport columns only for a user who may change orders.
void InsereRomaneio(const Dataset& R, bool AlterarPedidos)
{
    // Values used by both variants of the insert. The manifest number and company are passed as
    // they are, while blank optional fields go in as Null.
    std::vector<std::pair<std::string, Variant>> valores = {
        {"SEQUENCIAL_ROMANEIO", R.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant()},
        {"CODIGO_EMPRESA", R.FieldByName("CODIGO_EMPRESA").AsVariant()},
        {"DATA_SAIDA", ValorOuNulo(R, "DATA_SAIDA")},
        {"SEQUENCIAL_REGIAO_VENDA", ValorOuNulo(R, "SEQUENCIAL_REGIAO_VENDA")},
        {"USUARIO_VISTO", Variant(U_TALVO::UsuarioAtual())},
        {"CODIGO_OBJETO_CUSTO", ValorOuNulo(R, "CODIGO_OBJETO_CUSTO")},
    };
    std::string colunas = "SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, SEQUENCIAL_REGIAO_VENDA, USUARIO_VISTO, "
                          "CODIGO_OBJETO_CUSTO, CODIGO_MODALIDADE_FRETE";
    std::string parametros = ":SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, ";
    // In this variant the date comes from the database clock, not from the memory record.
    if (!AlterarPedidos) {
        parametros += "SYSDATE, :DATA_SAIDA, :SEQUENCIAL_REGIAO_VENDA, :USUARIO_VISTO, :CODIGO_OBJETO_CUSTO, :FRETE";
        valores.emplace_back("FRETE", ValorOuNulo(R, "FRETE"));
    } else {
        parametros += ":DATA, :DATA_SAIDA, :SEQUENCIAL_REGIAO_VENDA, :USUARIO_VISTO, :CODIGO_OBJETO_CUSTO, "
                      ":CODIGO_MODALIDADE_FRETE, :FRETE";
        // VALUES matches columns by position, so whatever is appended to colunas must be appended
        // to parametros in the same order.
        colunas += ", FRETE";
        valores.emplace_back("DATA", R.FieldByName("DATA").AsVariant());
        valores.emplace_back("CODIGO_MODALIDADE_FRETE", ValorOuNulo(R, "CODIGO_MODALIDADE_FRETE"));
        valores.emplace_back("FRETE", ValorOuNulo(R, "FRETE"));
        // Each pass extends the column list, the parameter list and the values together. For
        // NUMERO_LACRE that adds the column, its parameter :NUMERO_LACRE and the value read from
        // the record.
        for (const char* coluna : kColunasTransporte) {
            colunas += std::string(", ") + coluna;
            parametros += std::string(", :") + coluna;
            valores.emplace_back(coluna, ValorOuNulo(R, coluna));
        }
    }
    // Only fixed names are joined into the statement; the row's contents travel as bound values.
    Executa({"INSERT INTO TALVO_VEN.ROMANEIO (" + colunas + ") ", "VALUES (" + parametros + ") "}, valores);
}

}

// Runs after a confirmation and does all its database work inside one transaction, with the screen
// reset only after the commit. An exception on the way, including an Abort from a failed freight
// check, skips that reset, so the assembled manifest stays on screen.
void TF_Faturamento::btnGravaRomaneioClick(Component*)
{
    // 1-2.
    if (!Q_Pedido_RomaneioTMP.Active() || Q_Pedido_RomaneioTMP.IsEmpty()) {
        MessageDlg("Não há pedidos selecionados.", MsgDlgType::Warning, mbOK);
        return;
    }
    if (MessageDlg("Deseja liberar o Romaneio para o Faturamento?", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // The loop below moves through the order table, so bound controls are detached to keep the
    // grids from following it. Each path out from here on must call reativa.
    Q_RomaneioTMP.DisableControls();
    Q_Pedido_RomaneioTMP.DisableControls();
    const auto reativa = [this] {
        Q_RomaneioTMP.EnableControls();
        Q_Pedido_RomaneioTMP.EnableControls();
    };
    try {
        // 3.
        platform::db::Transaction transacao(DataModule_Library->Database1);
        try {
            // A pending edit is posted first, so that the values read below include what the user
            // has just typed.
            if (Q_RomaneioTMP.State() != platform::db::DatasetState::Browse)
                Q_RomaneioTMP.Post();
            // 4-5.
            sequencial_romaneio = Q_RomaneioTMP.FieldByName("SEQUENCIAL_ROMANEIO").AsString();
            const Variant romaneio = Q_RomaneioTMP.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant();
            // The text Novo marks a manifest that has no row yet. Any other text means the row
            // exists, and only the later steps apply to it.
            if (edtRomaneio->Text() == "Novo") {
                CarregaPermissoesUsuario();
                // A user without a permission row counts as not allowed to change orders. IsEmpty
                // is tested before the field is read.
                const bool alterar =
                    !Q_VerificaPermissao.IsEmpty() && Q_VerificaPermissao.FieldByName("ALTERAR_PEDIDOS").AsInteger() == 1;
                InsereRomaneio(Q_RomaneioTMP, alterar);
                lblNumeroRomaneio->Caption = "&Romaneio  - " + sequencial_romaneio;
            }
            // 6.
            for (Q_Pedido_RomaneioTMP.First(); !Q_Pedido_RomaneioTMP.Eof(); Q_Pedido_RomaneioTMP.Next()) {
                // A reference to the table, not a copy of the row, so it follows the cursor as the
                // loop advances.
                const Dataset& p = Q_Pedido_RomaneioTMP;
                if (!ValidaClienteInadimplente(p.FieldByName("CODIGO_EMPRESA").AsFloat(),
                                               p.FieldByName("CODIGO_CLIENTE").AsFloat()))
                    continue;
                // Reached only for customers that pass the overdue check. A skipped order keeps
                // its old link, and the release continues with the others.
                Executa({"UPDATE TALVO_VEN.PEDIDO ",
                         "   SET SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, USUARIO_INCLUSAO_ROMANEIO = :USUARIO, ",
                         "       DATA_INCLUSAO_ROMANEIO = :DATA, ORDEM_CARREGAMENTO = :ORDEM_CARREGAMENTO ",
                         " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "},
                        {{"SEQUENCIAL_ROMANEIO", romaneio},
                         {"USUARIO", Variant(usuarioInclusaoRomaneio)},
                         {"DATA", Variant(dataInclusaoRomaneio)},
                         {"ORDEM_CARREGAMENTO", p.FieldByName("ORDEM_CARREGAMENTO").AsVariant()},
                         {"SEQUENCIAL_PEDIDO", p.FieldByName("SEQUENCIAL_PEDIDO").AsVariant()}});
            }
            // 7.
            if (!ValidaModalidadeFrete(romaneio.AsFloat()))
                platform::db::Abort();
            // 8.
            U_Faturamento_Acoes::LiberaClientesSefaz(this, romaneio.AsFloat(), sequencial_romaneio);
            // 9.
            U_Faturamento_Acoes::AplicaOrdemEntrega(EmpresaEscolhida(), romaneio);
            // 10.
            std::string sets = "EXPEDIDO = 1, DATA = :DATA, DATA_SAIDA = :DATA_SAIDA, "
                               "CODIGO_MODALIDADE_FRETE = :CODIGO_MODALIDADE_FRETE";
            // Applies to new and existing manifests alike, and to the transport data whatever the
            // user's permission. Blank fields are written as Null, so they overwrite earlier
            // contents.
            std::vector<std::pair<std::string, Variant>> valores = {
                {"DATA", ValorOuNulo(Q_RomaneioTMP, "DATA")},
                {"DATA_SAIDA", ValorOuNulo(Q_RomaneioTMP, "DATA_SAIDA")},
                {"CODIGO_MODALIDADE_FRETE", ValorOuNulo(Q_RomaneioTMP, "CODIGO_MODALIDADE_FRETE")},
                {"SEQUENCIAL_ROMANEIO", romaneio},
            };
            for (const char* coluna : kColunasTransporte) {
                sets += std::string(", ") + coluna + " = :" + coluna;
                valores.emplace_back(coluna, ValorOuNulo(Q_RomaneioTMP, coluna));
            }
            Executa({"UPDATE TALVO_VEN.ROMANEIO SET " + sets, " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "},
                    valores, "Q_AtualizaRomaneio");
            // 11.
            transacao.Commit();
        } catch (...) {
            // Makes the manifest data editable again so the user can correct it, then passes the
            // exception on to the outer handler.
            HabilitaDadosRomaneio(true);
            throw;
        }
    } catch (...) {
        // Catches failures from opening the transaction as well as those passed on by the inner
        // handler, so the controls do not stay detached.
        reativa();
        throw;
    }
    reativa();
    // 12. The memory tables close before the ready list reloads, so that an order left out
    // for an overdue customer is listed again.
    pgcRomaneio->SetActivePage(tbsMontagem);
    Q_RomaneioTMP.Close();
    Q_Pedido_RomaneioTMP.Close();
    RecarregaPedidosExpedidos();
    AbreRomaneiosNaoFaturados();
    lblNumeroRomaneio->Caption = "&Romaneio";
    // Puts the marker back so that the next release inserts a new row.
    edtRomaneio->SetText("Novo");
    HabilitaDadosRomaneio(false);
}
