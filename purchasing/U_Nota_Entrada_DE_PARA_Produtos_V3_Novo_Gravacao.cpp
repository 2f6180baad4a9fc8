/*
 * Saves an incoming note read from an XML document, together with its items, cost split, payable
 * titles and the DE-PARA links learned from the grid. DefineConsultasGravacao must have filled the
 * statements first. The save button then checks the header, hands GravaNota to ImportaNota as the
 * work to run, and ends in ConcluiImportacao, which reports, opens or closes the committed note.
 * Grid rows in RxMemoryData are merged by product into RxMemoryDataAux, and the items are inserted
 * from that list. SequencialNotaEntrada, drawn early in GravaNota, links the rows to their note,
 * and the flags in Perfil select the variations between layouts.
 */
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Dados_XML_Novo.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <stdexcept>

using namespace platform::ui;
using platform::db::Field;
using platform::db::MemTable;
using platform::db::Query;
using platform::text::RoundDecimal;
using platform::text::Variant;

namespace {

using Valores = std::vector<std::pair<const char*, Variant>>;

// Binding is by name, so the order of the list is free and a parameter that occurs several times
// in the SQL is given once. A parameter left out of the list is not cleared here. The values stay
// on the query after the run, and gravaParametrosCte depends on that when it reads an item's
// values back from Q_InsereItemNota.
void Executa(Query& Q, const Valores& Parametros)
{
    for (const auto& [nome, valor] : Parametros)
        Q.ParamByName(nome).SetValue(valor);
    Q.ExecSQL();
}

// Callers take a null result to mean that no row matched. Existence checks therefore select the
// constant 1, which cannot be null when a row is found.
Variant Primeiro(const std::string& SQL, const Valores& Parametros)
{
    std::vector<std::pair<std::string, Variant>> p(Parametros.begin(), Parametros.end());
    return U_TALVO::PrimeiroValor({SQL}, p);
}

std::string Texto(MemTable& T, const char* Campo) { return T.FieldByName(Campo).AsString(); }
double Valor(MemTable& T, const char* Campo) { return T.FieldByName(Campo).AsFloat(); }
// Exactly "S" marks a row; a blank or any other text leaves it unmarked. The mark decides whether
// the row's quantities replace or add to those of its item, and whether its codes are learned.
bool Marcada(MemTable& T) { return Texto(T, "AgruparMaterial") == "S"; }
// Reads the shared document type afresh on each call, so the answer follows whichever document is
// loaded at that moment.
bool CTe() { return U_ImportacaoXML::TipoDocumentoXML == "CTe"; }

// The note's trailing columns the form writes, in order.
const char* const kColunasFinaisNota[] = {"ORIGEM_FRETE", "DESTINO_FRETE", "ID_MODALIDADE_TRANSPORTE", "ID_CONTRATO",
                                          "VENCIMENTO_PARCELA"};

// The first Quantas trailing columns, each after ", " and Prefixo (":" for the parameters).
std::string ColunasFinais(int Quantas, const char* Prefixo)
{
    // With Quantas 2 and Prefixo ":" the result is ", :ORIGEM_FRETE, :DESTINO_FRETE". Zero gives
    // an empty text and leaves the insert with its fixed columns. Quantas must lie between 0 and
    // 5, the length of the array, and InsereCabecalho must bind the same number of trailing
    // values.
    std::string lista;
    for (int i = 0; i < Quantas; ++i)
        lista += std::string(", ") + Prefixo + kColunasFinaisNota[i];
    return lista;
}

// The digits of a supplier's code, as TALVO.SO_NUMERO keeps them.
bool TemDigito(const std::string& Codigo)
{
    // "AB-12" passes and "ABC" does not: with no digit there would be nothing left to store or
    // compare as the supplier's code, so the caller skips such a row.
    return Codigo.find_first_of("0123456789") != std::string::npos;
}

// A DE-PARA link the save learns: looked up by category and DE, its PARA updated, or inserted.
struct LigacaoDePara {
    // These names are joined into the SQL text as they are, unlike the values, which are bound.
    // They must therefore stay constants of the program and never come from a document or a field
    // on screen.
    const char* Tabela;
    const char* De;
    const char* Para;
    // Filled on insert only; an update of a known link leaves its identifier as it is.
    const char* Id;
    // Written without NEXTVAL, which Aprende appends when it builds the insert.
    const char* Sequencia;
};

// The category column is missing from these descriptions because Aprende writes
// SEQUENCIAL_CATEGORIA_ENTRADA itself; a new link table must have a column of that name to fit
// here.
constexpr LigacaoDePara kCfop{"TALVO_MAT.DEPARA_NATUREZA_OPERACAO", "CODIGO_NATUREZA_OPERACAO_DE",
                              "CODIGO_NATUREZA_OPERACAO_PARA", "ID_DEPARA_NATUREZA_OPERACAO",
                              "TALVO_MAT.SQ_DEPARA_NATUREZA_OPERACAO"};
constexpr LigacaoDePara kIcms{"TALVO_MAT.DEPARA_SITUACAO_TRIBUTARIA", "CODIGO_ST_DE", "CODIGO_ST_PARA", "ID_DEPARA_ST",
                              "TALVO_MAT.SQ_DEPARA_SITUACAO_TRIBUTARIA"};
constexpr LigacaoDePara kIpi{"TALVO_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI", "CODIGO_SITUACAO_IPI_DE",
                             "CODIGO_SITUACAO_IPI_PARA", "ID_DEPARA_ST_IPI", "TALVO_MAT.SQ_DEPARA_ST_IPI"};
constexpr LigacaoDePara kPisCofins{"TALVO_MAT.DEPARA_ST_PIS_COFINS", "CODIGO_ST_PIS_COFINS_DE",
                                   "CODIGO_ST_PIS_COFINS_PARA", "ID_DEPARA_ST_PIS_COFINS",
                                   "TALVO_MAT.SQ_DEPARA_ST_PIS_COFINS"};

// The caller settles blanks and code conversion beforehand, since De and Para are stored as given.
// Two rows with the same category and DE write the same link, so the later one wins: 6101 to 1101
// followed by 6101 to 2101 inserts the link first, then updates it, and leaves 2101.
void Aprende(const LigacaoDePara& L, const Variant& Categoria, const std::string& De, const std::string& Para)
{
    // One condition serves both the lookup and the update, so the row that was found is the row
    // that gets changed.
    const std::string onde =
        std::string(" WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA AND ") + L.De + " = :DE";
    const Valores chave = {{"CATEGORIA", Categoria}, {"DE", Variant(De)}};
    Query q(nullptr, "", "Data_Base");
    if (!Primeiro(std::string("SELECT 1 FROM ") + L.Tabela + onde, chave).IsNull())
        q.SQL().Add(std::string("UPDATE ") + L.Tabela + " SET " + L.Para + " = :PARA" + onde);
    else
        q.SQL().Add(std::string("INSERT INTO ") + L.Tabela + " (SEQUENCIAL_CATEGORIA_ENTRADA, " + L.De + ", " + L.Para +
                    ", " + L.Id + ") VALUES (:CATEGORIA, :DE, :PARA, " + L.Sequencia + ".NEXTVAL)");
    // Insert and update use the same three parameters, which lets one list serve whichever text
    // was chosen above.
    Executa(q, {{"CATEGORIA", Categoria}, {"DE", Variant(De)}, {"PARA", Variant(Para)}});
}

// The tax type of a PARA code in its table, null when the code has no row.
Variant TipoTributacao(const char* Tabela, const char* Coluna, const std::string& Codigo, const char* Extra = "")
{
    // Null also comes back when the row exists but its type is null. InsereItem treats a null IPI
    // type like type 1, that is, as a tax that gives credit.
    return Primeiro(std::string("SELECT CODIGO_TIPO_TRIBUTACAO") + Extra + " FROM " + Tabela + " WHERE " + Coluna +
                        " = :CODIGO",
                    {{"CODIGO", Variant(Codigo)}});
}

}

// Adds lines to the text the queries already hold, so it has to run once per form, on empty
// statements and before the first save. Perfil must be chosen by then, because its flags decide
// which columns and parameters exist. In each insert the values match the columns by position
// alone: a column added to one list needs its value at the same place in the other.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DefineConsultasGravacao()
{
    // After SENHA the constants begin: CONFERIDA is 'N' and the nine ICMS and IPI columns up to
    // OUTRAS_IPI are zero, so on the header only VALOR_IPI carries a tax amount of that group.
    // DATA_LIVRO reuses :DATA_ENTRADA, and the 1 just before :CODIGO_TIPO_LIGACAO is IMPORTADA.
    // ColunasFinais is called twice with the same count, once for names and once for parameters,
    // to keep both lists equally long.
    for (const std::string& linha : std::initializer_list<std::string>{
         "begin",
         "insert into TALVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_FORNECEDOR, CODIGO_CLIENTE, "
         "CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, DESPESAS_ACESSORIAS, VALOR_TOTAL, "
         "DESCONTOS, TOTAL_PRODUTOS, VALOR_SERVICO, SENHA, CONFERIDA, BASE_ICMS, ALIQUOTA_ICMS, VALOR_ICMS, "
         "ISENTOS_ICMS, OUTRAS_ICMS, BASE_IPI, ALIQUOTA_IPI, ISENTOS_IPI, OUTRAS_IPI, VALOR_IPI, FRETE, SITUACAO, "
         "VALOR_TRANSFERIDO, SEQUENCIAL_CATEGORIA_ENTRADA, USUARIO, TIPO_FRETE, PESO_BRUTO, PESO_LIQUIDO, "
         "ESPECIE_VOLUMES, DATA_LIVRO, SUBSTITUICAO_ICMS, ORIGEM, UF, COMPLEMENTO, IMPRESSAO_BASE_ICMS, "
         "PLACA_VEICULO, CODIGO_INDICE, NECESSITA_AJUSTE_MANUAL, CHAVE_ACESSO_NFE, UF_PLACA, ACERTO_PESSOA_JURIDICA, "
         "VALOR_IMPOSTO_IMPORTACAO, ID_MODELO_DOCUMENTO_EFD, SEQUENCIAL_CONDICAO_PAGAMENTO, IMPORTADA, "
         "CODIGO_TIPO_LIGACAO, CODIGO_GRUPO_TENSAO" + ColunasFinais(Perfil.ColunasFinaisNota, "") + ")",
         "values (:SEQUENCIAL_NOTA_ENTRADA, :CODIGO_FORNECEDOR, :CODIGO_CLIENTE, :CODIGO_EMPRESA, :NOTA_ENTRADA, "
         ":SERIE, :ESPECIE, :DATA_EMISSAO, :DATA_ENTRADA, :DESPESAS_ACESSORIAS, :VALOR_TOTAL, :DESCONTOS, "
         ":TOTAL_PRODUTOS, :VALOR_SERVICO, :SENHA, 'N', 0, 0, 0, 0, 0, 0, 0, 0, 0, :VALOR_IPI, :FRETE, 'A', 0, "
         ":SEQUENCIAL_CATEGORIA_ENTRADA, :USUARIO, :TIPO_FRETE, :PESO_BRUTO, :PESO_LIQUIDO, :ESPECIE_VOLUMES, "
         ":DATA_ENTRADA, :SUBSTITUICAO_ICMS, 'M', :UF, 0, 0, :PLACA_VEICULO, 1, 0, :CHAVE_ACESSO_NFE, :UF_PLACA, 0, "
         "0, :ID_MODELO_DOCUMENTO_EFD, NULL, 1, :CODIGO_TIPO_LIGACAO, :CODIGO_GRUPO_TENSAO" +
             ColunasFinais(Perfil.ColunasFinaisNota, ":") + ");",
         "end;"})
        Q_InsereNotaEntrada.SQL().Add(linha);
    // SO_NUMERO is applied to the parameter, so the material may be bound as text, as
    // AprendeMaterialFornecedor does with ProdutoPara.
    q_buscaMaterialFornecedor.SQL().Add(
        "SELECT MF.CODIGO_MATERIAL, M.NOME DESCRICAO, CODIGO_MATERIAL_FORNECEDOR, SEQUENCIAL_MATERIAL_FORNECEDOR FROM "
        "TALVO_MAT.MATERIAL_FORNECEDOR MF, TALVO_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = MF.CODIGO_MATERIAL AND "
        "MF.CODIGO_MATERIAL = TALVO.SO_NUMERO(:CODIGO_MATERIAL) AND MF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR");
    // A supplier's code that another link of the material already holds is left alone: the key of the
    // links refuses it.
    Q_AlteraMatFornec.SQL().AddStrings(
        {"begin",
         "UPDATE TALVO_MAT.MATERIAL_FORNECEDOR MAT_FORNECEDOR SET CODIGO_MATERIAL_FORNECEDOR = "
         "TALVO.SO_NUMERO(:CODIGO_MATERIAL) WHERE SEQUENCIAL_MATERIAL_FORNECEDOR = :SEQUENCIAL_MATERIAL_FORNECEDOR "
         "AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.MATERIAL_FORNECEDOR MAT_FORNECEDOR2 WHERE "
         "MAT_FORNECEDOR2.CODIGO_FORNECEDOR = MAT_FORNECEDOR.CODIGO_FORNECEDOR AND MAT_FORNECEDOR2.CODIGO_MATERIAL = "
         "MAT_FORNECEDOR.CODIGO_MATERIAL AND MAT_FORNECEDOR2.CODIGO_MATERIAL_FORNECEDOR = "
         "TALVO.SO_NUMERO(:CODIGO_MATERIAL));",
         "end;"});
    // The unit comes from the material's own record, so the caller passes none. The supplier's
    // code is cut to its digits: "AB-12" is stored as 12.
    Q_InsereMatFornec.SQL().AddStrings(
        {"begin",
         "insert into TALVO_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, CODIGO_MATERIAL, "
         "DESCRICAO, CODIGO_UNIDADE_MEDIDA, CODIGO_MATERIAL_FORNECEDOR) values (TALVO_MAT.SQ_MATERIAL_FORNECEDOR.NEXTVAL, "
         ":CODIGO_FORNECEDOR, :CODIGO_MATERIAL, :DESCRICAO, (SELECT M.CODIGO_UNIDADE_MEDIDA FROM TALVO_MAT.MATERIAL M "
         "WHERE M.CODIGO_MATERIAL = :CODIGO_MATERIAL), TALVO.SO_NUMERO(:CODIGO_MATERIAL_FORNECEDOR));",
         "end;"});
    // The older layouts write the item's total as read, no IPI highlight and the PIS/COFINS release flags, and
    // know no outgoing note, box quantity or retained ST.
    const bool simples = Perfil.ItemSimples;
    // Some parameters fill two columns: :SITUACAO_TRIBUTARIA_PIS also gives the COFINS code,
    // :REDUCAO_ICMS the ST reduction, and :ALIQUOTA_PIS and :ALIQUOTA_COFINS their percentage
    // columns. Except in the simple layout, a total of 100 with IPI of 5 is stored as 105. An
    // outgoing note of 0 becomes null through DECODE. MIN over the CFOP tables gives one credit
    // code when a CFOP has several and null when it has none. The pieces that depend on simples
    // must change together in columns and values.
    for (const std::string& linha : std::initializer_list<std::string>{
             "insert into TALVO_MAT.ITEM_ENTRADA (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, SEQUENCIAL_NOTA_ENTRADA, "
         "QUANTIDADE, VALOR_UNITARIO, VALOR_TOTAL, IPI, ICMS, PERCENTUAL_DESCONTO, PERCENTUAL_ACRESCIMO, VALOR_DESCONTO, "
         "VALOR_ACRESCIMO, CODIGO_UNIDADE_MEDIDA, QUANTIDADE_CONVERSAO, REDUCAO_ICMS, CREDITA_IPI, CREDITA_ICMS, "
         "VALOR_MERCADORIA, VALOR_IPI, SEQUENCIAL_ITEM_ENTRADA, VALOR_UNITARIO_ITEM, PERCENTUAL_DESCONTO_ITEM, "
         "VALOR_DESCONTO_ITEM, UNIDADE_ENTRADA, QUANTIDADE_UND, APLICACAO_DIRETA, CODIGO_NATUREZA_OPERACAO, "
         "CODIGO_SITUACAO_TRIBUTARIA, CREDITA_PIS, CREDITA_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS, "
         "SITUACAO_TRIBUTARIA_ICMS, BASE_CALCULO_ICMS, ALIQUOTA_ICMS_NFE, VALOR_ICMS_NFE, BASE_CALCULO_ICMS_ST, "
         "ALIQUOTA_ICMS_ST, VALOR_ICMS_ST, SITUACAO_TRIBUTARIA_IPI, BASE_CALCULO_IPI, ALIQUOTA_IPI_NFE, "
         "SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, BASE_CALCULO_PIS, BASE_CALCULO_COFINS, "
         "ALIQUOTA_PERCENTUAL_PIS, VALOR_PIS_NFE, ALIQUOTA_PERCENTUAL_COFINS, VALOR_COFINS_NFE, DESCONTO_NOTA, "
         "ACRESCIMO_NOTA, CREDITA_ICMS_ST, ALIQUOTA_REDUCAO_ICMS_ST, VALOR_FRETE, CODIGO_TIPO_CREDITO, "
         "CODIGO_BASE_CREDITO, CREDITO_PRESUMIDO_PIS_COFINS, BASE_CALCULO_ISS, ALIQUOTA_ISS, VALOR_ISS, "
         "DESPESAS_ACESSORIAS, TRIBUTACAO_ALTERADA_MANUAL, NUMERO_PARCELA_CIAP_BEM, VALOR_ORIGINAL_CIAP_BEM, "
         "DESTACA_IPI_BASE_CALCULO_ICMS, DESPESAS_ADUANEIRAS, BASE_CALCULO_IMPORTACAO, VALOR_IMPOSTO_IMPORTACAO, IOF, "
         "VALOR_IPI_NFE, LIBERADO_VALOR_ICMS_NFE, LIBERADO_VALOR_IPI_NFE, LIBERADO_VALOR_ISS, " +
             std::string(simples ? "" : "SEQUENCIAL_NOTA_SAIDA, QUANTIDADE_CAIXA, ") +
             "ID_PARAMETRO_IMP_ENT_ICMS, ID_PARAMETRO_IMP_ENT_IPI, ID_PARAMETRO_IMP_ENT_PISCOFINS, " +
             std::string(simples ? ""
                                 : "BASE_CALCULO_ICMS_ST_RETIDO, ALIQUOTA_ICMS_ST_RETIDO, ALIQUOTA_RED_ICMS_ST_RETIDO, "
                                   "FORMATO_ICMS_ST_RETIDO, VALOR_ICMS_ST_RETIDO, ") +
             "LIBERADO_VALOR_PIS_NFE, LIBERADO_VALOR_COFINS_NFE)",
         "values (:CODIGO_ALMOXARIFADO, :CODIGO_MATERIAL, :SEQUENCIAL_NOTA_ENTRADA, :QUANTIDADE, :VALOR_UNITARIO, " +
             std::string(simples ? ":VALOR_TOTAL" : "CASE WHEN :VALOR_IPI > 0 THEN :VALOR_TOTAL + :VALOR_IPI ELSE :VALOR_TOTAL END") +
             ", :IPI, :ICMS, 0, 0, 0, 0, "
         ":CODIGO_UNIDADE_MEDIDA, :QUANTIDADE_CONVERSAO, :REDUCAO_ICMS, :CREDITA_IPI, :CREDITA_ICMS, :VALOR_MERCADORIA, "
         ":VALOR_IPI, :SEQUENCIAL_ITEM_ENTRADA, :VALOR_UNITARIO_ITEM, 0, :VALOR_DESCONTO_ITEM, :UNIDADE_ENTRADA, "
         ":QUANTIDADE_UND, :APLICACAO_DIRETA, :CODIGO_NATUREZA_OPERACAO, :CODIGO_SITUACAO_TRIBUTARIA, :CREDITA_PIS, "
         ":CREDITA_COFINS, :ALIQUOTA_PIS, :ALIQUOTA_COFINS, :SITUACAO_TRIBUTARIA_ICMS, :BASE_CALCULO_ICMS, "
         ":ALIQUOTA_ICMS_NFE, "
         ":VALOR_ICMS_NFE, :BASE_CALCULO_ICMS_ST, :ALIQUOTA_ICMS_ST, :VALOR_ICMS_ST, :SITUACAO_TRIBUTARIA_IPI, "
         ":BASE_CALCULO_IPI, :ALIQUOTA_IPI_NFE, :SITUACAO_TRIBUTARIA_PIS, :SITUACAO_TRIBUTARIA_PIS, :BASE_CALCULO_PIS, "
         ":BASE_CALCULO_COFINS, :ALIQUOTA_PIS, :VALOR_PIS_NFE, :ALIQUOTA_COFINS, :VALOR_COFINS_NFE, 0, 0, "
         ":CREDITA_ICMS_ST, :REDUCAO_ICMS, :VALOR_FRETE, "
         "(SELECT MIN(T.CODIGO_TIPO_CREDITO) FROM TALVO_FIS.TIPO_CREDITO_CFOP T WHERE T.CODIGO_NATUREZA_OPERACAO = "
         ":CODIGO_NATUREZA_OPERACAO), "
         "(SELECT MIN(B.CODIGO_BASE_CREDITO) FROM TALVO_FIS.BASE_CREDITO_CFOP B WHERE B.CODIGO_NATUREZA_OPERACAO = "
         ":CODIGO_NATUREZA_OPERACAO), 0, 0, 0, 0, :DESPESAS_ACESSORIAS, 0, 0, 0, " +
             std::string(simples ? "0" : "(SELECT V.DESTACA_IPI_BASE_CALCULO_ICMS FROM TALVO_MAT.V_MATERIAL V WHERE "
                                         "V.CODIGO_MATERIAL = :CODIGO_MATERIAL)") +
             ", 0, 0, 0, 0, :VALOR_IPI_NFE, :LIBERADO, :LIBERADO, :LIBERADO, " +
             std::string(simples ? "" : "DECODE(:SEQUENCIAL_NOTA_SAIDA, 0, NULL, :SEQUENCIAL_NOTA_SAIDA), :QUANTIDADE_CAIXA, ") +
             ":ID_PARAMETRO_IMP_ENT_ICMS, :ID_PARAMETRO_IMP_ENT_IPI, :ID_PARAMETRO_IMP_ENT_PISCOFINS, " +
             std::string(simples ? ":LIBERADO, :LIBERADO)"
                                 : ":BASE_CALCULO_ICMS_ST_RETIDO, :ALIQUOTA_ICMS_ST_RETIDO, :ALIQUOTA_RED_ICMS_ST_RETIDO, "
                                   ":FORMATO_ICMS_ST_RETIDO, :VALOR_ICMS_ST_RETIDO, 0, 0)")})
        Q_InsereItemNota.SQL().Add(linha);
    Q_InsereDistribuicaoCusto.SQL().AddStrings(
        {"begin",
         "insert into TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, CODIGO_MATERIAL, "
         "CODIGO_ALMOXARIFADO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR) values "
         "(:ID_OBJETO_CUSTO_ITEM_ENTRADA, :CODIGO_MATERIAL, :CODIGO_ALMOXARIFADO, :SEQUENCIAL_NOTA_ENTRADA, "
         ":CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, :VALOR);",
         "end;"});
    Q_ParametroCobranca.SQL().Add(
        "SELECT P.CODIGO_EMPRESA_LOCAL FROM TALVO_FIN.PARAMETRO_LOCAL_COBRANCA P WHERE P.USUARIO = TRIM(USER) AND "
        "P.CODIGO_EMPRESA = :P_CODIGO_EMPRESA");
    // The company's default is added as a second source that yields rows only when the user has
    // none, so GravaTitulos can read the first row without sorting. With 7 set for the user and 3
    // for the company, only 7 comes back; with no row for the user, 3 does.
    if (Perfil.EmpresaLocalDosParametros)
        Q_ParametroCobranca.SQL().Add(
            "UNION ALL SELECT PR.CODIGO_EMPRESA_LOCAL_TIT_PAGAR CODIGO_EMPRESA_LOCAL FROM TALVO_FIN.PARAMETROS PR WHERE "
            "PR.CODIGO_EMPRESA = :P_CODIGO_EMPRESA AND PR.CODIGO_EMPRESA_LOCAL_TIT_PAGAR IS NOT NULL AND NOT EXISTS "
            "(SELECT 1 FROM TALVO_FIN.PARAMETRO_LOCAL_COBRANCA L WHERE L.USUARIO = TRIM(USER) AND L.CODIGO_EMPRESA = "
            ":P_CODIGO_EMPRESA)");
    // The due date fills both the original and the current one. The index is read from
    // NOTA_ENTRADA, so the header must already be inserted when a title is written, and the title
    // type comes from the company's parameters. The nine zeros cover the fines, discounts,
    // payments and interest of a title that has no movement yet.
    Q_TituloPagar.SQL().AddStrings(
        {"begin",
         "insert into TALVO_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, DATA_EMISSAO, "
         "DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, MULTA, MORA_DIARIA, DESCONTO, VALOR_PAGO, "
         "ABATIMENTO, DESPESAS, DESCONTO_DIARIO, JUROS_MULTA, JUROS_MORA, SEQUENCIAL_ESPECIE_TITULO, ORIGEM, "
         "CODIGO_EMPRESA, CODIGO_INDICE, NUMERO_TITULO_BANCO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA_LOCAL)",
         "values (:SEQUENCIAL_TITULO_PAGAR, :CODIGO_FORNECEDOR, :DATA_EMISSAO, :DATA_VENCIMENTO, :DATA_VENCIMENTO, "
         ":VALOR, :NUMERO_TITULO, 0, 0, 0, 0, 0, 0, 0, 0, 0, (SELECT P.SEQUENCIAL_ESPECIE_DEFAULT FROM "
         "TALVO_MAT.PARAMETRO_MATERIAIS P WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA), 'M', :CODIGO_EMPRESA, (SELECT "
         "N.CODIGO_INDICE FROM TALVO_MAT.NOTA_ENTRADA N WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA), "
         "'.', :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_EMPRESA_LOCAL);",
         "end;"});
    // Cost is generated for the title in both cases; the approval is written only when :APROVADO
    // is 1, and between the calls that switch the replication mode on and off. Those two calls
    // must keep enclosing the update.
    Q_CustoTitulo.SQL().AddStrings(
        {"begin",
         "TALVO_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,:SEQUENCIAL_TITULO_PAGAR);",
         "if :APROVADO = 1 then", "TALVO.PKG_RPL.ENABLE_REPLICATION_MODE;",
         "UPDATE TALVO_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A' WHERE SEQUENCIAL_TITULO_PAGAR = "
         ":SEQUENCIAL_TITULO_PAGAR AND SITUACAO_APROVACAO <> 'A';",
         "TALVO.PKG_RPL.DISABLE_REPLICATION_MODE;", "end if;", "end;"});
    // The description is stored in upper case whatever its case in the document.
    Q_InsereParametroCte.SQL().AddStrings(
        {"begin",
         "insert into TALVO_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, SEQUENCIAL_CATEGORIA_ENTRADA, "
         "MATERIAL_DESCRICAO_DE, CODIGO_MATERIAL, UNIDADE_MEDIDA, CST_ICMS, ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI, "
         "CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS)",
         "values (:ID_PARAMETRO_IMPORT_XML_CTE, :SEQUENCIAL_CATEGORIA_ENTRADA, UPPER(:MATERIAL_DESCRICAO_DE), "
         ":CODIGO_MATERIAL, :UNIDADE_MEDIDA, :CST_ICMS, :ALIQUOTA_ICMS, :CST_IPI, :ALIQUOTA_IPI, :CST_PIS_COFINS, "
         ":ALIQUOTA_PIS, :ALIQUOTA_COFINS);",
         "end;"});
    // Orders are updated here only for notes that entered strictly before the configured start
    // date, or when no date is configured. With a start of 1 March, an entry of 28 February calls
    // the procedure and one of 1 March does not. In Oracle, select into fails unless it finds
    // exactly one row, so config_talvo must hold a single row.
    Q_InsereOrdemCompra.SQL().AddStrings(
        {"declare", "v_inicio_baixa date;", "begin",
         "insert into TALVO_MAT.ORDEM_COMPRA_ENTREGUE (sequencial_nota_entrada, ano_ordem_compra, numero_ordem_compra) "
         "values (:sequencial_nota_entrada, :ano_ordem_compra, :numero_ordem_compra);",
         "select inicio_baixa_oc_fechamento into v_inicio_baixa from talvo.config_talvo;",
         "if :p_data_entrada < v_inicio_baixa or v_inicio_baixa is null then",
         "talvo_mat.pkg_nota_entrada.AtualizaOrdemCompra(:sequencial_nota_entrada);", "end if;", "end;"});
    // The current layouts' statement also reads the key.
    Q_BuscaNfe.SQL().Add(std::string("SELECT t.id_nota_fiscal, t.tipo_documento, t.sequencial_nota, t.especie, "
                                     "t.serie, t.numero_documento, t.data_emissao") +
                         (Perfil.ComponentesCTe ? "" : ", t.chave_acesso") +
                         " FROM talvo_nfe.nota_fiscal t WHERE chave_Acesso = :chave_acesso AND t.codigo_empresa = "
                         ":codigo_empresa");
    Q_insereDocReferenciado.SQL().AddStrings(
        {"begin",
         "insert into TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, TIPO, "
         "MODELO, CHAVE_ACESSO, NOTA_ENTRADA_RELACIONADA, NOTA_SAIDA_RELACIONADA, ID_NOTA_FISCAL_PRODUTOR, SERIE, "
         "NUMERO_DOCUMENTO, DATA_EMISSAO) values (:ID_NOTA_ENTRADA_DOCUMENTOS, :SEQUENCIAL_NOTA_ENTRADA, :TIPO, :MODELO, "
         ":CHAVE_ACESSO, :NOTA_ENTRADA_RELACIONADA, :NOTA_SAIDA_RELACIONADA, :ID_NOTA_FISCAL_PRODUTOR, :SERIE, "
         ":NUMERO_DOCUMENTO, :DATA_EMISSAO);",
         "end;"});
    Q_AtualizaCaixas.SQL().AddStrings(
        {"begin", "begin",
         "talvo_pcp.pkg_ordem_transferencia.atualiza_qtde_cx_nota_entrada(:p_sequencial_nota_entrada);", "end;",
         "end;"});
    // A conversion learned from a note never becomes the material's default unit: the flag goes in
    // as 0.
    Q_InsereConversao.SQL().Add("insert into TALVO_MAT.CONVERSAO_UNIDADE (codigo_material, unidade_medida_conversao, "
                                "fator_conversao, unidade_default) values (:CODIGO_MATERIAL, :CODIGO_UNIDADE_MEDIDA, "
                                ":FATOR_CONVERSAO, 0)");
    // The factor of the default unit is protected: the update then matches no row and passes
    // silently. A null flag counts as not default.
    Q_AtualizaConversao.SQL().Add("update TALVO_MAT.CONVERSAO_UNIDADE set fator_conversao = :FATOR_CONVERSAO where "
                                  "codigo_material = :CODIGO_MATERIAL and unidade_medida_conversao = "
                                  ":CODIGO_UNIDADE_MEDIDA and nvl(unidade_default, 0) <> 1");
    Q_ModeloDocumento.SQL().Add("select * from TALVO_FIS.MODELO_DOCUMENTO_EFD where codigo = :codigo");
    Q_GeraTributacaoItem.SQL().Add("BEGIN TALVO_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM(:SEQUENCIAL_NOTA_ENTRADA); END;");
    Q_GravaXML.SQL().AddStrings({"begin",
                                 "UPDATE TALVO_MAT.NOTA_ENTRADA SET ARQUIVO_XML = :ARQUIVO_XML WHERE "
                                 "SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA;"});
    // Once the save has been committed, this statement has to commit for itself. Within the save's
    // transaction a commit here would make the note permanent before the steps that follow, and a
    // later failure could no longer undo it.
    if (!Perfil.XmlNaTransacao)
        Q_GravaXML.SQL().Add("commit;");
    Q_GravaXML.SQL().Add("end;");
}

// The order matters: a failed check stops before anything is written, and the conclusion works on
// a note already in the database. An exception from either of the first two calls keeps
// ConcluiImportacao from running.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::B_GravaClick(Component*)
{
    ValidaCabecalho();
    ImportaNota([this] { GravaNota(); });
    ConcluiImportacao();
}

// The stock-unit quantity: the quantity by the material's purchase factor of the unit, unless the lookup's
// category has the quantity typed in its auxiliary unit (then the converted one).
double TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::retornaQtd(const std::string& Unidade, double Convertida,
                                                            double Quantidade, double Material)
{
    // Any value but zero returns the converted quantity untouched, without asking the database for
    // a factor.
    if (calcula_qtd != 0)
        return Convertida;
    const Variant fator = Primeiro("SELECT talvo_mat.f_fator_conversao_compra(:cod_material,:unidade) FATOR_CONVERSAO "
                                   "FROM Dual",
                                   {{"cod_material", Variant(Material)}, {"unidade", Variant(Unidade)}});
    // A purchase factor of 12 and a quantity of 3 give 36 stock units.
    return fator.AsFloat() * Quantidade;
}

// A profile that leaves the note open moves the imported file once the note is committed; a failure from
// here on finds the note written and says so.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ConcluiImportacao()
{
    // FechaNota is tested first and AbreNota only when it is false, so the form ends in one of
    // three ways: closing the note, reporting it, or opening it for the user. A profile that sets
    // both takes the closing path.
    if (Perfil.FechaNota) {
        // The committed note stays; what fails from here on is reported as the note's import error.
        try {
            FechaNotaImportada();
        } catch (const std::exception& e) {
            throw std::runtime_error("Erro ao importar nota " + NumeroNota + " - " + e.what());
        }
        return;
    }
    // The message names the note's sequential because the note is already stored: whoever reads
    // the error can look it up instead of importing the document again.
    try {
        if (!Perfil.AbreNota) {
            InformaNotaGravada();
            return;
        }
        FechaNotaImportada();
    } catch (const std::exception& e) {
        throw std::runtime_error("Documento " + NumeroNota + " - Nota gravada com o sequencial " +
                                 platform::text::FloatToStr(SequencialNotaEntrada) + ", mas a importação não foi "
                                 "concluída: " + e.what());
    }
}

// The committed note only reported: its XML stored, the success box and the direct-application reminder, the
// chooser's key cleared and the form closed.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::InformaNotaGravada()
{
    gravaArquivoXml(SequencialNotaEntrada);
    atualizaDadosCustoMedioUnitario(SequencialNotaEntrada);
    MessageBox("Dados Importados com sucesso.", "Informação", MB_OK | MB_ICONINFORMATION);
    // The whole grid is read before the reminder, so it appears once however many items are
    // applied directly.
    bool aplicacaoDireta = false;
    for (RxMemoryData.First(); !RxMemoryData.Eof(); RxMemoryData.Next())
        aplicacaoDireta = aplicacaoDireta || RxMemoryData.FieldByName("AplicacaoDireta").AsInteger() == 1;
    if (aplicacaoDireta)
        MessageBox("No documento importado existem itens de aplicação direta.\rAntes de fechar esta nota de entrada "
                   "deverá ser informado a distribuição de custos do item.",
                   "Importação XML", MB_OK | MB_ICONINFORMATION);
    // The form can be owned by something other than the chooser; the cast then gives null and
    // there is no key to clear.
    if (auto* escolha = dynamic_cast<TF_Dados_XML_Novo*>(Owner()))
        escolha->edt_ChaveAcesso->SetText("");
    Close();
}

// The header goes first because the later rows carry its sequential. MesclaItens must precede
// InsereItens, which writes its list, and also GravaDistribuicaoCusto, which falls back on the
// warehouse remembered by the merge. Titles come after the header because their insert reads the
// note's index. An exception in any step leaves the remaining ones undone and goes up to
// ImportaNota.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaNota()
{
    ValidaFornecedoresTitulos();
    RxMemoryData.SetIndexFieldNames("ProdutoPara");
    // InsereItem only ever switches this on, so without the reset a note with no tax credit would
    // inherit the answer of the one saved before it.
    geraCustoMedio = false;
    SequencialNotaEntrada = U_TALVO::ProximaSequencia("TALVO_MAT.SQ_NOTA_ENTRADA");
    // The header window may not exist, and the save goes on without it; when it does, it has to
    // know the new note's sequential.
    if (F_Nota_Entrada_Detalhe_Novo)
        F_Nota_Entrada_Detalhe_Novo->SequenceNotaEntradaImportacao = SequencialNotaEntrada;
    InsereCabecalho();
    verificaOrdemCompraDireta();
    GravaOrdensCompraAnimais();
    GravaBoletins();
    AprendeMaterialFornecedor();
    MesclaItens();
    AprendeDePara();
    InsereItens();
    GravaDistribuicaoCusto();
    // The package receives only the note's sequential, so the items must be in the table before it
    // is called.
    if (Perfil.TributacaoNaGravacao)
        Executa(Q_GeraTributacaoItem, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(SequencialNotaEntrada)}});
    GravaOrdensEntregues();
    GravaTitulos();
    gravaDocumentosReferenciados(SequencialNotaEntrada);
    Executa(Q_AtualizaCaixas, {{"p_sequencial_nota_entrada", Variant(SequencialNotaEntrada)}});
    if (Perfil.XmlNaTransacao) {
        // The older form's XML, imported file and items' costs go with the note it writes.
        gravaArquivoXml(SequencialNotaEntrada);
        if (auto* escolha = dynamic_cast<TF_Dados_XML_Novo*>(Owner()))
            escolha->moverXML();
        atualizaDadosCustoMedioUnitario(SequencialNotaEntrada);
    }
    // Cleared at the end of the save so that FechaNotaImportada reports inconsistencies of this
    // note alone; from here on only a failed check of the note sets it again.
    U_ImportacaoXML::ImportadaComInconsistencia = false;
    ModoImportacaoXML = true;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::InsereCabecalho()
{
    // A return comes from a customer, so the note gets CODIGO_CLIENTE and a null supplier;
    // otherwise it is the other way round. The two columns are never filled together here.
    const bool devolucao = CategoriaMarcada("DEVOLUCAO");
    // Moves the amount from products to services. With 500 in vProd, a goods note writes
    // TOTAL_PRODUTOS 500 and VALOR_SERVICO 0, and a service note writes 0 and 500. A CT-e treated
    // as a service takes vTPrest instead of the products total.
    const bool servico = Perfil.ServicoPeloDocumento ? CTe() : vCategoriaServico != 0;
    const auto numero = [](const std::string& Texto, const char* Elemento) {
        return Variant(U_ImportacaoXML::ValorDoXML(Texto, Elemento));
    };
    // Either the model number or the name is accepted: "55" gives NFe, "57" gives CTe, and the
    // rest, such as "06", gives NF. The unconverted Especie is still what the document model is
    // looked up by below.
    const std::string especie = Especie == "55" || Especie == "NFe" ? "NFe" : Especie == "57" || Especie == "CTe" ? "CTe" : "NF";
    // A CT-e is "C" without looking at modFrete. For other documents only "0" gives "C"; any other
    // text, a blank one included, gives "F".
    const std::string tipoFrete =
        CTe() || U_ImportacaoXML::TextoDoCaminho(InfDocumento(), "transp/modFrete") == "0" ? "C" : "F";
    Q_ModeloDocumento.Close();
    Q_ModeloDocumento.ParamByName("codigo").SetAsString(Especie);
    Q_ModeloDocumento.Open();
    // A model missing from the table does not stop the import; the note is written with a null
    // model.
    const Variant modelo = Q_ModeloDocumento.IsEmpty() ? Variant::Null()
                                                       : Q_ModeloDocumento.FieldByName("ID_MODELO_DOCUMENTO_EFD").AsVariant();
    // Connection type and tension group go only on these three models, and only while the
    // parameter query is open. In all other cases both are null.
    const bool energia = Especie == "06" || Especie == "28" || Especie == "29";
    const auto parametro = [&](const char* Campo) {
        return energia && Q_ParametrosMateriais.Active() ? Q_ParametrosMateriais.FieldByName(Campo).AsVariant()
                                                          : Variant::Null();
    };
    // Turns a municipality's IBGE code into the key of CIDADE. An empty code gives null without a
    // query, since it could match no city.
    const auto cidade = [](const std::string& Ibge) {
        return Ibge.empty() ? Variant::Null()
                            : Primeiro("SELECT ID_CIDADE FROM TALVO_FIN.CIDADE WHERE CODIGO_MUNICIPIO_IBGE = "
                                       ":CODIGO_MUNICIPIO_IBGE",
                                       {{"CODIGO_MUNICIPIO_IBGE", Variant(Ibge)}});
    };
    const Variant totalProdutos = numero(TotalProdutos, "vProd");
    const bool contrato = contrato_despesa == 1;
    // DateOf drops the time of day from both dates. SENHA takes a fresh number from its own
    // sequence. The access key loses its "NFe" prefix, so what is stored is the bare key. The
    // names must match the parameters of the note insert; those of the trailing columns are added
    // further down.
    Valores parametros{{"SEQUENCIAL_NOTA_ENTRADA", Variant(SequencialNotaEntrada)},
             {"CODIGO_FORNECEDOR", devolucao ? Variant::Null() : Variant(codFornec)},
             {"CODIGO_CLIENTE", devolucao ? Variant(CodigoCliente) : Variant::Null()},
             {"CODIGO_EMPRESA", Variant(CodigoEmpresa)},
             {"NOTA_ENTRADA", Variant(NumeroNota)},
             {"SERIE", Variant(Serie)},
             {"ESPECIE", Variant(especie)},
             {"DATA_EMISSAO", Variant(platform::text::DateOf(edt_DataEmi->Date()))},
             {"DATA_ENTRADA", Variant(platform::text::DateOf(edt_Data->Date()))},
             {"DESPESAS_ACESSORIAS", numero(DespesasAcessorias, "vOutro")},
             {"VALOR_TOTAL", numero(ValorTotal, "vNF")},
             {"DESCONTOS", numero(Descontos, "vDesc")},
             {"TOTAL_PRODUTOS", servico ? Variant(0.0) : totalProdutos},
             {"VALOR_SERVICO", !servico ? Variant(0.0) : CTe() ? numero(valorServico, "vTPrest") : totalProdutos},
             {"SENHA", Variant(U_TALVO::ProximaSequencia("TALVO_MAT.SQ_SENHA_NOTA"))},
             {"VALOR_IPI", numero(ValorIPINota, "vIPI")},
             {"FRETE", numero(ValorFrete, "vFrete")},
             {"SEQUENCIAL_CATEGORIA_ENTRADA", SeqCategoriaEntrada},
             {"USUARIO", Variant(U_TALVO::UsuarioAtual())},
             {"TIPO_FRETE", Variant(tipoFrete)},
             {"PESO_BRUTO", numero(PesoBruto, "pesoB")},
             {"PESO_LIQUIDO", numero(PesoLiquido, "pesoL")},
             {"ESPECIE_VOLUMES", Variant(EspVol)},
             {"SUBSTITUICAO_ICMS", numero(SubstituicaoICMS, "vST")},
             {"UF", Variant(UF)},
             {"PLACA_VEICULO", Variant(PlacaTransporte)},
             {"CHAVE_ACESSO_NFE", Variant(platform::text::StringReplace(ChaveAcessoNFe, "NFe", "",
                                                                        platform::text::rfReplaceAll))},
             {"UF_PLACA", Variant(UFTransportadora)},
             {"ID_MODELO_DOCUMENTO_EFD", modelo},
             {"CODIGO_TIPO_LIGACAO", parametro("CODIGO_TIPO_LIGACAO")},
             {"CODIGO_GRUPO_TENSAO", parametro("CODIGO_GRUPO_TENSAO")}};
    // The order must be that of kColunasFinaisNota, because the list is cut by position and not by
    // name. A modality below 1 counts as none. Contract number and instalment date are given only
    // when contrato_despesa is 1, and a contract text that is not a number becomes 0.
    const auto finais = [&]() -> Valores {
        return {{"ORIGEM_FRETE", cidade(cMunicipioOrigem)},
                {"DESTINO_FRETE", cidade(cMunicipioDestino)},
                {"ID_MODALIDADE_TRANSPORTE",
                 vIdModalidadeTransporte >= 1 ? Variant(vIdModalidadeTransporte) : Variant::Null()},
                {"ID_CONTRATO",
                 contrato ? Variant(platform::text::StrToFloatDef(edtContrato->Text(), 0)) : Variant::Null()},
                {"VENCIMENTO_PARCELA", contrato ? Variant(edtDataVencimento->Date()) : Variant::Null()}};
    }();
    // Keeps as many trailing values as the statement has trailing columns. With a count of 3 the
    // contract and the instalment date are dropped, since the insert has no parameter by those
    // names.
    parametros.insert(parametros.end(), finais.begin(), finais.begin() + Perfil.ColunasFinaisNota);
    Executa(Q_InsereNotaEntrada, parametros);
}

// Works on the grid rows rather than the merged items, because rows merged into one item can each
// have their own supplier code. A material already linked to the supplier gets the new code;
// otherwise the link is created.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AprendeMaterialFornecedor()
{
    auto& d = RxMemoryData;
    for (d.First(); !d.Eof(); d.Next()) {
        const std::string de = Texto(d, "ProdutoDe");
        if (!TemDigito(de))
            continue;
        auto& q = q_buscaMaterialFornecedor;
        q.Close();
        q.ParamByName("CODIGO_MATERIAL").SetValue(Variant(Texto(d, "ProdutoPara")));
        q.ParamByName("CODIGO_FORNECEDOR").SetValue(Variant(codFornec));
        q.Open();
        if (!q.IsEmpty()) {
            // Compares the stored digits with the code as read, so "AB-12" against a stored 12
            // counts as different and the update runs. It then changes nothing, because its NOT
            // EXISTS finds that this link already holds 12.
            if (q.FieldByName("CODIGO_MATERIAL_FORNECEDOR").AsString() != de)
                Executa(Q_AlteraMatFornec,
                        {{"CODIGO_MATERIAL", Variant(de)},
                         {"SEQUENCIAL_MATERIAL_FORNECEDOR", q.FieldByName("SEQUENCIAL_MATERIAL_FORNECEDOR").AsVariant()}});
        } else {
            Executa(Q_InsereMatFornec, {{"CODIGO_FORNECEDOR", Variant(codFornec)},
                                        {"CODIGO_MATERIAL", Variant(Valor(d, "ProdutoPara"))},
                                        {"DESCRICAO", Variant(Texto(d, "DescricaoProdutoPara"))},
                                        {"CODIGO_MATERIAL_FORNECEDOR", Variant(de)}});
        }
        q.Close();
    }
}

// Turns consecutive grid rows of one product into one ItemNota. Descriptive fields come from the
// first row of the group, SomaLinha adds or replaces the rest row by row, and the figures that
// depend on the whole group are worked out after its last row.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::MesclaItens()
{
    auto& d = RxMemoryData;
    // Within a product, rows marked "S" come after those with a blank or "N". Quantities are then
    // added up from the unmarked rows first and replaced by the marked ones afterwards; in the
    // opposite order the unmarked rows would be added on top.
    d.SetIndexFieldNames("ProdutoPara;AgruparMaterial");
    // Both are rebuilt on each save; items or a warehouse left from an earlier attempt would
    // otherwise be written with this note.
    RxMemoryDataAux.clear();
    UltimoAlmoxarifado = 0;
    btnVisualizaRegrasImpostos->Visible = vImpostoEntradaAutomatico;
    d.First();
    while (!d.Eof()) {
        const double produto = Valor(d, "ProdutoPara");
        const double notaSaida = Valor(d, "SequencialNotaSaida");
        ValidaQuantidadeItem();
        // What is copied here, before the inner loop, is taken from the first row and not added
        // up. With purchase quantities of 5 and 7 in a group, the item keeps 5.
        ItemNota item;
        item.id_item = Valor(d, "id_item");
        item.ProdutoPara = produto;
        item.DescricaoProdutoPara = Texto(d, "DescricaoProdutoPara");
        item.FatorConversao = Valor(d, "FatorConversao");
        item.QuantidadeCompra = Valor(d, "QuantidadeCompra");
        item.AplicacaoDireta = d.FieldByName("AplicacaoDireta").AsInteger();
        item.QtdeCxPc = d.FieldByName("QtdeCxPc").AsInteger();
        if (vImpostoEntradaAutomatico) {
            item.id_parametro_imp_ent_ICMS = d.FieldByName("id_parametro_imp_ent_ICMS").AsVariant();
            item.id_parametro_imp_ent_IPI = d.FieldByName("id_parametro_imp_ent_IPI").AsVariant();
            item.id_parametro_imp_ent_PISCOFINS = d.FieldByName("id_parametro_imp_ent_PISCOFINS").AsVariant();
            // The rule's format is a code: written as its whole number, never as a decimal text.
            const Field& formato = d.FieldByName("FORMATO_ICMS_ST_RETIDO");
            item.FORMATO_ICMS_ST_RETIDO = formato.IsNull() ? Variant::Null() : Variant(formato.AsInteger());
        }
        // The outgoing note separates groups in any case, but is kept on the item only when
        // returns of shipped goods are being tracked.
        if (vRealizaApontamentoRetornoNotaRemessa == 1)
            item.SequencialNotaSaida = notaSaida;
        const bool cte = CTe();
        // The rows of a CT-e are components of one service, so its rates are fixed by the first
        // row and SomaLinha leaves them alone. For other documents each row overwrites them and
        // the last one stays.
        if (cte) {
            item.AliquotaIPI = Valor(d, "AliquotaIPI");
            item.AliquotaPis = Valor(d, "AliquotaPis");
            item.AliquotaCofins = Valor(d, "AliquotaCofins");
            item.AliquotaIcms = Valor(d, "AliquotaIcms");
            item.AliquotaIcmsST = Valor(d, "AliquotaIcmsST");
        }
        // The inner loop moves the cursor past the group, which is why the outer one has no Next
        // of its own. Eof is tested before the fields are compared, so the last group ends with
        // the data.
        for (bool primeira = true;
             !d.Eof() && Valor(d, "ProdutoPara") == produto && Valor(d, "SequencialNotaSaida") == notaSaida;
             primeira = false) {
            SomaLinha(item, primeira);
            d.Next();
        }
        // Calculated from the group's totals: 100 for 10 units and 50 for 5 give 150 / 15 = 10.
        // With no quantity the price is 0 instead of a division by zero.
        item.ProdutoUnitario = item.ProdutoQtde > 0 ? item.ProdutoValor / item.ProdutoQtde : 0;
        // With automatic rules the format came from the row above; without them it is 1 when the
        // group has an ST value and null when it has none.
        if (!vImpostoEntradaAutomatico)
            item.FORMATO_ICMS_ST_RETIDO = item.ValorIcmsST > 0 ? Variant(1) : Variant::Null();
        // Fills in a value the document left out. A base of 1000 at 1.65 gives 16.5. It is not
        // rounded here; InsereItem works it out again to the cent unless the profile keeps taxes
        // as read.
        if (item.ValorPIS == 0 && item.AliquotaPis > 0)
            item.ValorPIS = item.AliquotaPis * item.BaseCalculoPIS / 100;
        if (item.ValorCofins == 0 && item.AliquotaCofins > 0)
            item.ValorCofins = item.AliquotaCofins * item.BaseCalculoCofins / 100;
        RxMemoryDataAux.push_back(std::move(item));
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::SomaLinha(ItemNota& Item, bool Primeira)
{
    auto& d = RxMemoryData;
    // The value is added for marked rows too, although their quantity is not. An unmarked row of
    // 10 units worth 100 and a marked one of 10 units worth 30 become 10 units worth 130, at 13
    // each.
    Item.ProdutoValor += Valor(d, "ProdutoValor");
    // With SoPreenchidas a blank unit leaves what the group already has; without it the row's
    // units are copied even when blank.
    const auto unidades = [&](bool SoPreenchidas) {
        for (auto [campo, destino] : {std::pair{"UnidadeMedida", &Item.UnidadeMedida},
                                      std::pair{"UnidadeMaterial", &Item.UnidadeMaterial},
                                      std::pair{"UnidadeEstoque", &Item.UnidadeEstoque}})
            if (!SoPreenchidas || !Texto(d, campo).empty())
                *destino = Texto(d, campo);
    };
    const double almoxarifado = Valor(d, "CodigoAlmoxarifado");
    // A marked row stands for the same goods as its group, so its quantities replace the sum. Its
    // warehouse and units count only when filled, and its tax codes and freight are ignored.
    if (Marcada(d)) {
        Item.ProdutoQtde = Valor(d, "ProdutoQtde");
        Item.QuantidadeConvertida = Valor(d, "QuantidadeConvertida");
        if (almoxarifado > 0)
            Item.CodigoAlmoxarifado = UltimoAlmoxarifado = almoxarifado;
        unidades(true);
    } else {
        Item.ProdutoQtde += Valor(d, "ProdutoQtde");
        Item.QuantidadeConvertida += Valor(d, "QuantidadeConvertida");
        // With 5 and 7 of freight on two unmarked rows, a profile that groups by the first row
        // gets 12, and the others keep 7, the last one.
        Item.ValorFrete = Perfil.GrupoPelaPrimeiraLinha ? Item.ValorFrete + Valor(d, "ValorFrete") : Valor(d, "ValorFrete");
        // Decides which unmarked row gives the item its warehouse, units and tax codes: the
        // group's first in profiles that group by it, the last in the others. UltimoAlmoxarifado
        // changes at the same moment, for the cost split.
        if (Primeira || !Perfil.GrupoPelaPrimeiraLinha) {
            Item.CodigoAlmoxarifado = UltimoAlmoxarifado = almoxarifado;
            unidades(false);
            Item.CfopPara = Texto(d, "CfopPara");
            Item.IcmsPara = Texto(d, "IcmsPara");
            Item.CofinsPara = Texto(d, "CofinsPara");
            Item.IpiPara = Texto(d, "IpiPara");
        }
    }
    if (!CTe()) {
        Item.AliquotaIPI = Valor(d, "AliquotaIPI");
        Item.AliquotaPis = Valor(d, "AliquotaPis");
        Item.AliquotaCofins = Valor(d, "AliquotaCofins");
        Item.AliquotaIcms = Valor(d, "AliquotaIcms");
        Item.AliquotaIcmsST = Valor(d, "AliquotaIcmsST");
    }
    // Replaced on each row, for CT-e as well, so the last row of the group decides.
    Item.ReducaoIcms = Valor(d, "ReducaoIcms");
    // These fields add up over the group whether the row is marked or not: ValorIcms of 18.00 and
    // 5.40 gives 23.40. A field missing from this list would stay at its initial value in the
    // merged item.
    for (auto [campo, soma] : {std::pair{"BaseCalculoIcmsST", &Item.BaseCalculoIcmsST},
                               std::pair{"ValorIcmsST", &Item.ValorIcmsST},
                               std::pair{"BaseCalculoIPI", &Item.BaseCalculoIPI}, std::pair{"ValorIPI", &Item.ValorIPI},
                               std::pair{"BaseCalculoPIS", &Item.BaseCalculoPIS},
                               std::pair{"BaseCalculoCofins", &Item.BaseCalculoCofins},
                               std::pair{"ValorPIS", &Item.ValorPIS}, std::pair{"ValorCofins", &Item.ValorCofins},
                               std::pair{"BaseCalculoIcms", &Item.BaseCalculoIcms}, std::pair{"ValorIcms", &Item.ValorIcms},
                               std::pair{"DescontoItem", &Item.DescontoItem},
                               std::pair{"DespesasAcessorias", &Item.DespesasAcessorias},
                               std::pair{"ALIQUOTA_ICMS_ST_RETIDO", &Item.ALIQUOTA_ICMS_ST_RETIDO},
                               std::pair{"BASE_CALCULO_ICMS_ST_RETIDO", &Item.BASE_CALCULO_ICMS_ST_RETIDO},
                               std::pair{"ALIQUOTA_RED_ICMS_ST_RETIDO", &Item.ALIQUOTA_RED_ICMS_ST_RETIDO},
                               std::pair{"VALOR_ICMS_ST_RETIDO", &Item.VALOR_ICMS_ST_RETIDO}})
        *soma += Valor(d, campo);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AprendeDePara()
{
    auto& d = RxMemoryData;
    const Variant categoria(edt_CategoriaEntrada->Text());
    for (d.First(); !d.Eof(); d.Next()) {
        // Stands before the test for marked rows on purpose of order: a marked row still teaches
        // its unit's factor, though its tax codes are passed over.
        AprendeConversao();
        // The item takes its codes from unmarked rows, so those on a marked row were not what the
        // note was written with and are not learned.
        if (Marcada(d))
            continue;
        const std::string icmsDe = Texto(d, "IcmsDe");
        const std::string ipiDe = Texto(d, "IpiDe");
        Aprende(kCfop, categoria, Texto(d, "CfopDe"), Texto(d, "CfopPara"));
        // A row without an ICMS or IPI code is filed under a fixed DE, "000" or "049", so that its
        // link still has a key. The IPI codes go through CstIpiDePara on both sides, unlike the
        // ICMS ones.
        Aprende(kIcms, categoria, icmsDe.empty() ? "000" : icmsDe, Texto(d, "IcmsPara"));
        Aprende(kIpi, categoria, ipiDe.empty() ? "049" : U_ImportacaoXML::CstIpiDePara(ipiDe),
                U_ImportacaoXML::CstIpiDePara(Texto(d, "IpiPara")));
        if (!Texto(d, "CofinsDe").empty())
            Aprende(kPisCofins, categoria, Texto(d, "CofinsDe"), Texto(d, "CofinsPara"));
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AprendeConversao()
{
    auto& d = RxMemoryData;
    const std::string lida = Texto(d, "UnidadeMedida");
    // "cx" and "CX" become one conversion, except in profiles that keep the unit as read, where
    // they stay two.
    const std::string unidade = Perfil.UnidadeComoLida ? lida : platform::text::UpperCase(lida);
    if (unidade.empty())
        return;
    // The order of the entries counts: the lookup below takes the first two by position, and the
    // factor is used only by the insert or the update.
    const Valores chave = {{"CODIGO_MATERIAL", Variant(Valor(d, "ProdutoPara"))},
                           {"CODIGO_UNIDADE_MEDIDA", Variant(unidade)},
                           {"FATOR_CONVERSAO", Variant(Valor(d, "FatorConversao"))}};
    const bool nova = Primeiro("SELECT 1 FROM TALVO_MAT.CONVERSAO_UNIDADE WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL AND "
                               "UNIDADE_MEDIDA_CONVERSAO = :CODIGO_UNIDADE_MEDIDA",
                               {chave[0], chave[1]})
                          .IsNull();
    Executa(nova ? Q_InsereConversao : Q_AtualizaConversao, chave);
}

double TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::BaseCalculada(const ItemNota& Item) const
{
    // Each part is rounded to the cent, half to even, before it enters the sum. A value of 10.125
    // and a discount of 0.125 become 10.12 and 0.12, so the base is 10.00. The outer rounding
    // removes what binary fractions leave behind after adding.
    const auto centavos = [](double Valor) { return RoundDecimal(Valor, 2, platform::text::Tie::ToEven); };
    return RoundDecimal(centavos(Item.ProdutoValor) - centavos(Item.DescontoItem) + centavos(Item.DespesasAcessorias) +
                            centavos(Item.ValorFrete),
                        2);
}

// Items are passed by reference because InsereItem stores the bases and taxes it works out in
// them.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::InsereItens()
{
    for (ItemNota& item : RxMemoryDataAux)
        InsereItem(item);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::InsereItem(ItemNota& Item)
{
    // Warehouse and unit are checked before a sequence number is drawn or a tax calculated, so a
    // refused item gets no further than this.
    if (!validaAlmoxarifadoMaterial(Item.ProdutoPara, Item.CodigoAlmoxarifado))
        platform::db::Abort();
    validaUnidadeMedida(Item.UnidadeMaterial);
    const bool cte = CTe();
    const double totalNota = U_ImportacaoXML::ValorDoXML(ValorTotal, "vNF");
    // Fills a missing base in the item itself, so later readers see the computed figure. Only an
    // exact 0 counts as missing; a base given by the document is returned as it is.
    const auto base = [&](double& Base) {
        if (Base == 0)
            Base = BaseCalculada(Item);
        return Base;
    };
    // Negative quantities count as zero here. The unconstrained figure is still written as
    // QUANTIDADE in profiles that take quantities as read.
    const double convertida = Item.QuantidadeConvertida > 0 ? Item.QuantidadeConvertida : 0;
    const bool comoLidas = Perfil.QuantidadesComoLidas;
    // Net of the discount, but without expenses or freight, which BaseCalculada does include. A
    // value of 100 with a discount of 10 gives 90 as total and merchandise value.
    const double mercadoria = Item.ProdutoValor - Item.DescontoItem;

    const std::string ipiPara = U_ImportacaoXML::CstIpiDePara(Item.IpiPara);
    const Variant tipoIpi = TipoTributacao("TALVO_FIS.SITUACAO_TRIBUTARIA_IPI", "CODIGO_SITUACAO_IPI", ipiPara);
    // A code missing from the table is treated as giving credit, as with ICMS and PIS/COFINS
    // below.
    const bool creditaIpi = tipoIpi.IsNull() || tipoIpi.AsFloat() == 1;
    const bool comoLidos = Perfil.ImpostosComoLidos;
    // Taken before ValorIPI is recalculated a few lines down, so VALOR_IPI holds the amount that
    // came with the item while VALOR_IPI_NFE receives the recalculated one. When taxes are kept as
    // read, a credited IPI is written here as 0.
    const double valorIpi = comoLidos && creditaIpi ? 0 : Item.ValorIPI;
    const double aliquotaIpiNfe = creditaIpi ? Item.AliquotaIPI : 0;
    // Without credit the base is 0. A CT-e uses the note's total, unless the profile has the
    // initial item form; otherwise the item's own base is used, or the computed one when it is
    // missing.
    double baseIpi = !creditaIpi ? 0 : cte && !Perfil.ItemInicial ? totalNota : base(Item.BaseCalculoIPI);
    // A base of 200 at 5 gives 10.00. Without credit the rate is 0, so the document's amount stays
    // as it was.
    if (aliquotaIpiNfe > 0 && !comoLidos)
        Item.ValorIPI = RoundDecimal(baseIpi * aliquotaIpiNfe / 100, 2);

    // The converted code is used only to look up the ICMS row; the item is written with IcmsPara
    // as it stands.
    const std::string icmsPara = U_ImportacaoXML::CstIpiDePara(Item.IcmsPara);
    Query icms(nullptr, "", "Data_Base");
    icms.SQL().Add("SELECT CODIGO_TIPO_TRIBUTACAO, SUBSTITUICAO_TRIBUTARIA, CODIGO_TIPO_REDUCAO FROM "
                   "TALVO_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = :CODIGO_SITUACAO_TRIBUTARIA");
    icms.ParamByName("CODIGO_SITUACAO_TRIBUTARIA").SetAsString(icmsPara);
    icms.Open();
    const bool creditaIcms = icms.IsEmpty() || icms.FieldByName("CODIGO_TIPO_TRIBUTACAO").AsFloat() == 1;
    // Contrary to the own ICMS, an unknown code gives no ST credit: the row must exist and say so.
    const bool creditaSt = !icms.IsEmpty() && icms.FieldByName("SUBSTITUICAO_TRIBUTARIA").AsFloat() == 1;

    Query pis(nullptr, "", "Data_Base");
    pis.SQL().Add("SELECT CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO FROM TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS "
                  "WHERE CODIGO_SITUACAO_PIS_COFINS = :CODIGO_SITUACAO_PIS_COFINS");
    pis.ParamByName("CODIGO_SITUACAO_PIS_COFINS").SetAsString(Item.CofinsPara);
    pis.Open();
    // One code decides for both PIS and COFINS. Credit needs type 1 and no zero-rate mark; without
    // it the rates and values of both taxes are written as 0.
    const bool creditaPis = pis.IsEmpty() || (pis.FieldByName("CODIGO_TIPO_TRIBUTACAO").AsFloat() == 1 &&
                                              pis.FieldByName("TRIBUTADO_ALIQUOTA_ZERO").AsFloat() != 1);
    const double aliquotaPis = creditaPis ? Item.AliquotaPis : 0;
    const double aliquotaCofins = creditaPis ? Item.AliquotaCofins : 0;
    double valorPis = creditaPis ? Item.ValorPIS : 0;
    double valorCofins = creditaPis ? Item.ValorCofins : 0;
    // The PIS base found here is also given to COFINS, replacing the one it had. This comes before
    // the two bases are copied below, since for this profile they are taken from the item with no
    // further fallback.
    if (Perfil.ItemInicial && Item.BaseCalculoPIS == 0)
        Item.BaseCalculoCofins = base(Item.BaseCalculoPIS);
    double basePis = cte || Perfil.ItemInicial ? Item.BaseCalculoPIS : base(Item.BaseCalculoPIS);
    double baseCofins = cte || Perfil.ItemInicial ? Item.BaseCalculoCofins : base(Item.BaseCalculoCofins);
    // Stored in the local and in the item alike, so both agree from here on. A base of 1000 at
    // 1.65 gives 16.50. A rate of 0 leaves the value as read.
    if (aliquotaPis > 0 && !comoLidos)
        valorPis = Item.ValorPIS = RoundDecimal(basePis * aliquotaPis / 100, 2);
    if (aliquotaCofins > 0 && !comoLidos)
        valorCofins = Item.ValorCofins = RoundDecimal(baseCofins * aliquotaCofins / 100, 2);

    // One item with any tax credit is enough to have the unit costs of the note worked out after
    // the commit.
    geraCustoMedio = geraCustoMedio || creditaIpi || creditaIcms || creditaSt || creditaPis;
    // Drawn ahead of the ICMS calculation because that calculation is given the item's sequential.
    const double sequencial = U_TALVO::ProximaSequencia("TALVO_MAT.SQ_ITEM_ENTRADA");
    // Its place matters: it reads the IPI just calculated, and it may fill the item's ICMS value
    // and base, which are copied only after it.
    if (vImpostoEntradaAutomatico)
        CalculaIcmsItem(Item, sequencial, creditaIcms);
    // Each component of a CT-e carries the whole ICMS: components of one product add up to more than the note.
    double baseIcms = cte ? totalNota : base(Item.BaseCalculoIcms);
    double baseSt = Item.BaseCalculoIcmsST;
    // The last resort for bases still at 0 is the merchandise value. The IPI, PIS and COFINS
    // amounts are already settled, so this changes the bases written and not the taxes.
    if (Perfil.ItemInicial)
        for (double* b : {&basePis, &baseCofins, &baseIcms, &baseSt, &baseIpi})
            if (*b == 0)
                *b = mercadoria;
    // The rule identifiers have a meaning only when the automatic rules produced the taxes;
    // otherwise null is written.
    const auto nuloSemImposto = [this](const Variant& V) { return vImpostoEntradaAutomatico ? V : Variant::Null(); };
    // VALOR_UNITARIO is per stock unit and VALOR_UNITARIO_ITEM per unit of the document: a value
    // of 120 for 2 boxes converted to 12 pieces gives 10 and 60. With no converted quantity the
    // first takes the whole value, avoiding a division by zero. LIBERADO is 1 when the automatic
    // rules are off. CREDITA_PIS and CREDITA_COFINS share one answer.
    Valores parametros{{"CODIGO_ALMOXARIFADO", Variant(Item.CodigoAlmoxarifado)},
             {"CODIGO_MATERIAL", Variant(Item.ProdutoPara)},
             {"SEQUENCIAL_NOTA_ENTRADA", Variant(SequencialNotaEntrada)},
             {"QUANTIDADE", Variant(comoLidas ? Item.QuantidadeConvertida : convertida)},
             {"VALOR_UNITARIO", Variant(convertida > 0 ? Item.ProdutoValor / convertida : Item.ProdutoValor)},
             {"VALOR_TOTAL", Variant(mercadoria)},
             {"IPI", Variant(Item.AliquotaIPI)},
             {"ICMS", Variant(creditaIcms ? Item.AliquotaIcms : 0.0)},
             {"CODIGO_UNIDADE_MEDIDA", Variant(Item.UnidadeMaterial)},
             {"QUANTIDADE_CONVERSAO", Variant(comoLidas || convertida > 0 ? Item.ProdutoQtde : 0.0)},
             {"REDUCAO_ICMS", Variant(Item.ReducaoIcms)},
             {"CREDITA_IPI", Variant(creditaIpi ? 1 : 0)},
             {"CREDITA_ICMS", Variant(creditaIcms ? 1 : 0)},
             {"VALOR_MERCADORIA", Variant(mercadoria)},
             {"VALOR_IPI", Variant(valorIpi)},
             {"SEQUENCIAL_ITEM_ENTRADA", Variant(sequencial)},
             {"VALOR_UNITARIO_ITEM", Variant(Item.ProdutoUnitario)},
             {"VALOR_DESCONTO_ITEM", Variant(Item.DescontoItem)},
             {"UNIDADE_ENTRADA", Variant(Perfil.ItemInicial ? Item.UnidadeMaterial : Item.UnidadeEstoque)},
             {"QUANTIDADE_UND",
              Variant(comoLidas ? retornaQtd(Item.UnidadeMaterial, Item.QuantidadeConvertida, Item.ProdutoQtde,
                                             Item.ProdutoPara)
                                : convertida)},
             {"APLICACAO_DIRETA", Variant(Item.AplicacaoDireta)},
             {"CODIGO_NATUREZA_OPERACAO", Variant(Item.CfopPara)},
             {"CODIGO_SITUACAO_TRIBUTARIA", Variant(Item.IcmsPara)},
             {"SITUACAO_TRIBUTARIA_ICMS", comoLidas || Perfil.ItemInicial ? Variant(Item.IcmsPara) : Variant::Null()},
             {"CREDITA_PIS", Variant(creditaPis ? 1 : 0)},
             {"CREDITA_COFINS", Variant(creditaPis ? 1 : 0)},
             {"ALIQUOTA_PIS", Variant(aliquotaPis)},
             {"ALIQUOTA_COFINS", Variant(aliquotaCofins)},
             {"BASE_CALCULO_ICMS", Variant(baseIcms)},
             {"ALIQUOTA_ICMS_NFE", Variant(creditaIcms ? Item.AliquotaIcms : 0.0)},
             {"VALOR_ICMS_NFE", Variant(creditaIcms ? Item.ValorIcms : 0.0)},
             {"BASE_CALCULO_ICMS_ST", Variant(baseSt)},
             {"ALIQUOTA_ICMS_ST", Variant(Item.AliquotaIcmsST)},
             {"VALOR_ICMS_ST", Variant(Item.ValorIcmsST)},
             {"SITUACAO_TRIBUTARIA_IPI", Variant(Item.IpiPara)},
             {"BASE_CALCULO_IPI", Variant(baseIpi)},
             {"ALIQUOTA_IPI_NFE", Variant(aliquotaIpiNfe)},
             {"SITUACAO_TRIBUTARIA_PIS", Variant(Item.CofinsPara)},
             {"BASE_CALCULO_PIS", Variant(basePis)},
             {"BASE_CALCULO_COFINS", Variant(baseCofins)},
             {"VALOR_PIS_NFE", Variant(valorPis)},
             {"VALOR_COFINS_NFE", Variant(valorCofins)},
             {"CREDITA_ICMS_ST", Variant(creditaSt ? 1 : 0)},
             {"VALOR_FRETE", Variant(Item.ValorFrete)},
             {"DESPESAS_ACESSORIAS", Variant(Item.DespesasAcessorias)},
             {"VALOR_IPI_NFE", Variant(Item.ValorIPI)},
             {"LIBERADO", Variant(vImpostoEntradaAutomatico ? 0 : 1)},
             {"ID_PARAMETRO_IMP_ENT_ICMS", nuloSemImposto(Item.id_parametro_imp_ent_ICMS)},
             {"ID_PARAMETRO_IMP_ENT_IPI", nuloSemImposto(Item.id_parametro_imp_ent_IPI)},
             {"ID_PARAMETRO_IMP_ENT_PISCOFINS", nuloSemImposto(Item.id_parametro_imp_ent_PISCOFINS)}};
    // The simple statement has no parameters by these names, so they are bound only for the fuller
    // layout. An outgoing note of 0 means none and is turned into null by the SQL.
    if (!Perfil.ItemSimples)
        parametros.insert(parametros.end(),
                          {{"SEQUENCIAL_NOTA_SAIDA",
                            Variant(vRealizaApontamentoRetornoNotaRemessa == 1 ? Item.SequencialNotaSaida : 0.0)},
                           {"QUANTIDADE_CAIXA", Variant(Item.QtdeCxPc)},
                           {"BASE_CALCULO_ICMS_ST_RETIDO", Variant(Item.BASE_CALCULO_ICMS_ST_RETIDO)},
                           {"ALIQUOTA_ICMS_ST_RETIDO", Variant(Item.ALIQUOTA_ICMS_ST_RETIDO)},
                           {"ALIQUOTA_RED_ICMS_ST_RETIDO", Variant(Item.ALIQUOTA_RED_ICMS_ST_RETIDO)},
                           {"FORMATO_ICMS_ST_RETIDO", Item.FORMATO_ICMS_ST_RETIDO},
                           {"VALOR_ICMS_ST_RETIDO", Variant(Item.VALOR_ICMS_ST_RETIDO)}});
    Executa(Q_InsereItemNota, parametros);
    // Has to follow the insert directly, since it copies the values just bound to it.
    if (cte)
        gravaParametrosCte();
}

// The ICMS the automatic rules give the merged item, from its own values, IPI and tax type; shown on the item's
// first grid row. The rules give a rate and no value, so an item merged without an ICMS value (or base) is written
// with the computed one, as its document states it; one that carries its own keeps it.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CalculaIcmsItem(ItemNota& Item, double Sequencial, bool Tributado)
{
    // The discount is already taken off ValorMercadoria, so 100 with a discount of 10 goes in as
    // 90, and is given separately in DescontoNota as well.
    U_TALVO::ItemEntradaICMS calculo;
    calculo.DescontoNota = Item.DescontoItem;
    calculo.ValorMercadoria = Item.ProdutoValor - Item.DescontoItem;
    calculo.TotalProdutosServicos = calculo.ValorMercadoria;
    calculo.DespesasNota = Item.DespesasAcessorias;
    calculo.Frete = Item.ValorFrete;
    calculo.ValorIPIBase = Item.ValorIPI;
    calculo.TipoTributacao = Tributado ? 1 : 0;
    calculo.CalculaValor = 1;
    calculo.SequencialNotaEntrada = SequencialNotaEntrada;
    calculo.SequencialItemEntrada = Sequencial;
    // Rate and reduction are handed over as local copies, so whatever the calculation does to them
    // does not reach the item; only the value and the base are copied back below.
    double aliquota = Item.AliquotaIcms, reducao = Item.ReducaoIcms, base = 0;
    U_TALVO::CalculaICMSItemEntrada(aliquota, reducao, base, calculo);
    // The base is replaced only together with a missing value: an item that states its ICMS but no
    // base keeps both as they are here. An item whose code is not taxed is left untouched.
    if (Tributado && platform::text::CompareCents(Item.ValorIcms, 0) == 0) {
        Item.ValorIcms = calculo.ValorICMS;
        if (platform::text::CompareCents(Item.BaseCalculoIcms, 0) == 0)
            Item.BaseCalculoIcms = base;
    }
    auto& d = RxMemoryData;
    // A row that is no longer found only means nothing is shown; the item's own figures are
    // already set.
    if (!d.Locate("id_item", Variant(static_cast<int>(Item.id_item))))
        return;
    // The grid shows the calculated base and value even when the item kept the ones from its
    // document.
    U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EditaCampo(d, "BaseCalculoIcms").SetAsFloat(base);
    U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EditaCampo(d, "ValorIcms").SetAsFloat(calculo.ValorICMS);
    U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaLinha(d);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaParametrosCte()
{
    // The flag lives outside the form and is reached by pointer, so a profile that imports CT-e
    // must supply it. Once it is set, further items insert no more parameters.
    bool& gravado = *Perfil.ParametroCteGravado;
    if (gravado || !Q_parametros_cte.IsEmpty())
        return;
    const std::string descricao = Texto(RxMemoryData, "ProdutoDescricao");
    // The query is run again for this category and description before inserting, so that an
    // existing parameter is found and not written twice.
    Q_parametros_cte.Close();
    Q_parametros_cte.ParamByName("sequencial_categoria_entrada").SetValue(SeqCategoriaEntrada);
    Q_parametros_cte.ParamByName("material_descricao_de").SetAsString(descricao);
    Q_parametros_cte.Open();
    if (!Q_parametros_cte.IsEmpty())
        return;
    // Reads the parameters InsereItem last bound, so the new record repeats what was written on
    // the item, after merging and tax rules, and not what the grid shows.
    const auto item = [this](const char* Nome) { return Q_InsereItemNota.ParamByName(Nome).Value(); };
    Executa(Q_InsereParametroCte,
            {{"ID_PARAMETRO_IMPORT_XML_CTE",
              Variant(U_TALVO::ProximaSequencia("TALVO_MAT.SQ_PARAMETRO_IMPORT_XML_CTE"))},
             {"SEQUENCIAL_CATEGORIA_ENTRADA", SeqCategoriaEntrada},
             {"MATERIAL_DESCRICAO_DE", Variant(descricao)},
             {"CODIGO_MATERIAL", item("CODIGO_MATERIAL")},
             {"UNIDADE_MEDIDA", item("CODIGO_UNIDADE_MEDIDA")},
             {"CST_ICMS", item("CODIGO_SITUACAO_TRIBUTARIA")},
             {"ALIQUOTA_ICMS", item("ALIQUOTA_ICMS_NFE")},
             {"CST_IPI", item("SITUACAO_TRIBUTARIA_IPI")},
             {"ALIQUOTA_IPI", item("ALIQUOTA_IPI_NFE")},
             {"CST_PIS_COFINS", item("SITUACAO_TRIBUTARIA_PIS")},
             {"ALIQUOTA_PIS", item("ALIQUOTA_PIS")},
             {"ALIQUOTA_COFINS", item("ALIQUOTA_COFINS")}});
    // Set only after the insert succeeds; a failure leaves it off for the next attempt.
    gravado = true;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaDistribuicaoCusto()
{
    auto& c = RxMDistribuicaoCusto;
    // A filter left on the table would hide rows from the loop, and their share of the cost would
    // be missing from the note.
    c.SetFiltered(false);
    for (c.First(); !c.Eof(); c.Next()) {
        // A row without a warehouse takes the last one the merge put on an item, so MesclaItens
        // must already have run.
        const double almoxarifado = Valor(c, "CodigoAlmoxarifado");
        // A blank cost object is written as null, because an empty text could not be converted to
        // a number.
        const std::string objeto = Texto(c, "CodigoObjetoCusto");
        Executa(Q_InsereDistribuicaoCusto,
                {{"ID_OBJETO_CUSTO_ITEM_ENTRADA",
                  Variant(U_TALVO::ProximaSequencia("TALVO_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA"))},
                 {"CODIGO_MATERIAL", Variant(Valor(c, "ProdutoPara"))},
                 {"CODIGO_ALMOXARIFADO", Variant(almoxarifado != 0 ? almoxarifado : UltimoAlmoxarifado)},
                 {"SEQUENCIAL_NOTA_ENTRADA", Variant(SequencialNotaEntrada)},
                 {"CODIGO_OBJETO_CUSTO",
                  objeto.empty() ? Variant::Null() : Variant(platform::text::StrToFloat(objeto))},
                 {"CODIGO_EMPENHO", c.FieldByName("CodigoContaContabil").AsVariant()},
                 {"VALOR", c.FieldByName("Valor").AsVariant()}});
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaTitulos()
{
    Q_ParametroCobranca.Close();
    Q_ParametroCobranca.ParamByName("P_CODIGO_EMPRESA").SetValue(Variant(CodigoEmpresa));
    Q_ParametroCobranca.Open();
    const Variant local = Q_ParametroCobranca.IsEmpty()
                              ? Variant::Null()
                              : Q_ParametroCobranca.FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant();
    // Without a setting, or with a null one, the title is payable at the note's own company.
    const Variant empresaLocal = local.IsNull() ? Variant(CodigoEmpresa) : local;
    Q_ParametroCobranca.Close();
    const Variant nota(SequencialNotaEntrada);
    auto& t = RxMTitulos;
    // The order by due date also sets the numbering, since titles are numbered by their position.
    t.SetIndexFieldNames("DataVencimento");
    // Advances are counted too, although they keep their own number. For note 1234 with three rows
    // of which the second is an advance, the new titles are 1234-1 and 1234-3.
    int i = 0;
    for (t.First(); !t.Eof(); t.Next(), ++i) {
        double titulo = 0;
        // An advance is a title that already exists: it is only tied to the note, and no new one
        // is created. The check of the note's paid value comes after the update so that this title
        // is already linked.
        if (t.FieldByName("Adiantamento").AsInteger() == 1) {
            titulo = Valor(t, "SequencialTitulo");
            Query q(nullptr, "", "Data_Base");
            q.SQL().Add("UPDATE TALVO_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA WHERE "
                        "SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR");
            Executa(q, {{"SEQUENCIAL_NOTA_ENTRADA", nota}, {"SEQUENCIAL_TITULO_PAGAR", Variant(titulo)}});
            ValidaValorPagoNota(SequencialNotaEntrada);
        } else {
            titulo = U_TALVO::ProximaSequencia("TALVO_FIN.SQ_TITULO_PAGAR");
            // The supplier comes from the title's own row and not from the note. The issue date is
            // the note's entry date, and the value is rounded to the cent.
            Executa(Q_TituloPagar, {{"SEQUENCIAL_TITULO_PAGAR", Variant(titulo)},
                                    {"CODIGO_FORNECEDOR", Variant(Valor(t, "Fornecedor"))},
                                    {"DATA_EMISSAO", Variant(platform::text::DateOf(edt_Data->Date()))},
                                    {"DATA_VENCIMENTO", Variant(platform::text::DateOf(
                                                            t.FieldByName("DataVencimento").AsDateTime()))},
                                    {"VALOR", Variant(RoundDecimal(Valor(t, "Valor"), 2))},
                                    {"NUMERO_TITULO", Variant(NumeroNota + "-" + std::to_string(i + 1))},
                                    {"CODIGO_EMPRESA", Variant(CodigoEmpresa)},
                                    {"SEQUENCIAL_NOTA_ENTRADA", nota},
                                    {"CODIGO_EMPRESA_LOCAL", empresaLocal}});
        }
        // Runs for advances and new titles alike, with whichever sequential was settled above.
        // Only the text "1" approves the title.
        Executa(Q_CustoTitulo, {{"SEQUENCIAL_NOTA_ENTRADA", nota},
                                {"SEQUENCIAL_TITULO_PAGAR", Variant(titulo)},
                                {"APROVADO", Variant(Texto(t, "Aprovado") == "1" ? 1 : 0)}});
    }
}

// The XML is stored whatever its length: the column is a CLOB, and a real NF-e or CT-e runs well past five
// thousand characters, so a length limit would leave almost every note without its XML.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaArquivoXml(double Sequencial)
{
    const Valores xml{{"ARQUIVO_XML", Variant(XMLDocument1->GetXML())}, {"SEQUENCIAL_NOTA_ENTRADA", Variant(Sequencial)}};
    // Inside the save's transaction a failure fails the save.
    if (Perfil.XmlNaTransacao) {
        Executa(Q_GravaXML, xml);
        return;
    }
    auto& banco = Q_GravaXML.GetDatabase();
    // Here the note is already committed, so a failure to store its XML must not look like a
    // failed import.
    try {
        Executa(Q_GravaXML, xml);
    } catch (const std::exception& e) {
        // The failed statement can leave a transaction open on the connection; it is undone before
        // anything is reported, so later work does not join it.
        if (banco.InTransaction())
            banco.Rollback();
        const std::string texto =
            "Documento " + NumeroNota + " - Importado, mas o XML não foi gravado: " + e.what();
        // An unattended import has nobody to answer a box, so the message goes up as an exception.
        // With a user present it is a warning and the import carries on.
        if (Automatica())
            throw std::runtime_error(texto);
        MessageBox(texto, "Atenção", MB_OK | MB_ICONWARNING);
    }
}

TF_Nota_Entrada_Novo& TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ListaDaNota()
{
    // The list is created only when none is open. ListaPropria owns it and the global pointer
    // merely refers to it, so the window must not be deleted through the global one.
    if (!F_Nota_Entrada_Novo) {
        ListaPropria.reset(Create<TF_Nota_Entrada_Novo>(nullptr));
        F_Nota_Entrada_Novo = static_cast<TF_Nota_Entrada_Novo*>(ListaPropria.get());
    }
    // The header window is required but not created here. Callers dereference its global pointer
    // right after this call and rely on this test.
    if (!F_Nota_Entrada_Detalhe_Novo)
        throw std::runtime_error(U_Nota_Entrada_Novo::kTelaDesativada);
    return *F_Nota_Entrada_Novo;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AbreNotaNaLista(TF_Nota_Entrada_Novo& Lista, double Sequencial)
{
    auto& q = Lista.Q_Nota_Entrada;
    // Parameters take effect only when the query is opened again, so it is closed first.
    q.Close();
    q.ParamByName("ELIMINAR_FILTRO_DATA").SetAsInteger(1);
    // All eight situations are admitted, and the date filter is switched off above, so the note is
    // found by its sequential whatever its state or date. The two dates still have to be bound
    // because the statement has them.
    for (const char* situacao :
         {"ABERTA", "DIVERGENTE", "FECHADA", "ADVERTENCIA", "CANCELADA", "DENEGADA", "AG_ANALISE", "ANALISADO"})
        q.ParamByName(situacao).SetAsString("S");
    q.ParamByName("CHAVE").SetAsFloat(0);
    q.ParamByName("DATA_INICIAL").SetAsDateTime(platform::text::Today());
    q.ParamByName("DATA_FINAL").SetAsDateTime(platform::text::Today());
    q.ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
    q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Sequencial);
    q.Open();
}

// The committed items, on the header's item query, each in edit on the item window with the list's note as
// the header's, their unit cost worked out by the profile and posted.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::atualizaDadosCustoMedioUnitario(double SQ_NotaEntrada)
{
    // A profile without a cost function has nothing to run, and without a tax credit on some item
    // there is nothing to recalculate.
    if (!Perfil.CustoMedio || !geraCustoMedio)
        return;
    auto& lista = ListaDaNota();
    auto& cabecalho = *F_Nota_Entrada_Detalhe_Novo;
    if (!F_Nota_Entrada_Detalhe_Item_Novo)
        throw std::runtime_error(U_Nota_Entrada_Novo::kTelaDesativada);
    AbreNotaNaLista(lista, SQ_NotaEntrada);
    // The header works directly on the list's query, so the list has to stay alive while the
    // header uses it.
    cabecalho.MainTable = &lista.Q_Nota_Entrada;
    cabecalho.AbreItens();
    cabecalho.solicita_boletim_ocorrencia = 0;
    // The cost changes only the items' unit cost: each row is stored alone, without the note's totals worked out
    // and the note checked again as an edited item's post does.
    auto& itens = cabecalho.Q_Item_Entrada;
    // Keeps the original handler and puts it back when the function ends, by an exception as well;
    // otherwise later edits on the header window would go on skipping the note's totals and check.
    struct Restaura {
        platform::db::Dataset::Event& Evento;
        platform::db::Dataset::Event Guardado;
        ~Restaura() { Evento = std::move(Guardado); }
    } restaura{itens.AfterPost, std::move(itens.AfterPost)};
    // Installed after the old handler has been moved into the guard and before the recalculation
    // posts its first row.
    itens.AfterPost = [&cabecalho](platform::db::Dataset&) { cabecalho.EscreveItem(); };
    cabecalho.RecalculaCustoDosItens(
        [this](TF_Nota_Entrada_Detalhe_Item_Novo& Item) { Perfil.CustoMedio(Item, this); });
}

// The older form's new note: the shared connection committed, the list and the header on the note, the header
// in the import mode with the note's partner.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::abreNotaCriada(TF_Nota_Entrada_Novo& Lista)
{
    // Committed before the list is opened, and only if a transaction is pending, so the note is
    // permanent by the time the user gets to see it.
    auto& banco = q_CategoriaEntrada.GetDatabase();
    if (banco.InTransaction())
        banco.Commit();
    auto& cabecalho = *F_Nota_Entrada_Detalhe_Novo;
    AbreNotaNaLista(Lista, SequencialNotaEntrada);
    cabecalho.MainTable = &Lista.Q_Nota_Entrada;
    cabecalho.AbreItens();
    cabecalho.solicita_boletim_ocorrencia = 0;
    ModoImportacaoXML = true;
    cabecalho.SequenceNotaEntradaImportacao = SequencialNotaEntrada;
    // Reads DEVOLUCAO from the list's current row, so the note must already be open there; the
    // value decides whether supplier or customer is enabled.
    cabecalho.HabilitaFornecedorOuCliente(Lista.Q_Nota_Entrada.FieldByName("DEVOLUCAO").AsInteger());
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FechaNotaImportada()
{
    auto& lista = ListaDaNota();
    auto& cabecalho = *F_Nota_Entrada_Detalhe_Novo;
    // Shown only with a user present. A centred panel 300 wide on a form of 1000 gets Left (1000 -
    // 300) / 2 = 350; otherwise the position is fixed.
    const auto mostraPainel = [this] {
        if (Automatica())
            return;
        const bool centrado = Perfil.PainelGerandoNotaCentrado;
        pnlGerandoNota->Left = centrado ? (Width - pnlGerandoNota->Width) / 2 : 400;
        pnlGerandoNota->Top = centrado ? (Height - pnlGerandoNota->Height) / 2 : 264;
        pnlGerandoNota->Visible = true;
    };
    try {
        if (Perfil.FechaNota) {
            mostraPainel();
            cabecalho.SequenceNotaEntradaImportacao = SequencialNotaEntrada;
            AbreNotaNaLista(lista, SequencialNotaEntrada);
            cabecalho.MainTable = &lista.Q_Nota_Entrada;
            // Stored before the note is checked, so the XML is kept even when the check fails.
            gravaArquivoXml(SequencialNotaEntrada);
            // A failed check does not undo the import: it only marks the note as inconsistent, and
            // the message further down says so. Failures outside this inner block go to the outer
            // one.
            try {
                cabecalho.b_conferir_notaClick(cabecalho.b_conferir_nota);
            } catch (const std::exception&) {
                U_ImportacaoXML::ImportadaComInconsistencia = true;
            }
        } else {
            mostraPainel();
            abreNotaCriada(lista);
        }
    } catch (...) {
        // Hides the panel before passing the error on; it would otherwise stay over the form.
        pnlGerandoNota->Visible = false;
        throw;
    }
    pnlGerandoNota->Visible = false;
    // With a user the outcome is a box, either a warning or a confirmation. Unattended, success is
    // silent and an inconsistent note becomes an exception, which ConcluiImportacao rethrows with
    // the note's number; the note is then not opened for editing.
    if (!Automatica()) {
        if (U_ImportacaoXML::ImportadaComInconsistencia)
            MessageBox("Documento " + NumeroNota + " - Importado com inconsistências!", "Atenção",
                       MB_OK | MB_ICONWARNING);
        else
            MessageBox("Documento " + NumeroNota + " - Dados Importados com sucesso.", "Informação",
                       MB_OK | MB_ICONINFORMATION);
    } else if (U_ImportacaoXML::ImportadaComInconsistencia) {
        throw std::runtime_error("Multi CTe importado com inconsistências");
    }
    // Both ways open the note for editing: one as if the user had pressed the list's button, the
    // other directly on the header. Each needs the list's query still positioned on the note.
    if (Perfil.AbreNotaPelaLista)
        lista.B_AlteraClick(this);
    else
        cabecalho.AlteraRegistro(lista.Q_Nota_Entrada);
    Close();
}
