#!/usr/bin/env python3
"""Writes the small binary workbooks (.xls, BIFF8) that the import tests read, with python3-xlwt
(Debian package python3-xlwt). The files are kept beside this script; run it again after a change:

    /usr/bin/python3 tests/reference/data/make_workbooks.py
"""
import datetime
import os

import xlwt

here = os.path.dirname(os.path.abspath(__file__))
date = xlwt.easyxf(num_format_str="DD.MM.YYYY")


def write(name, sheet_name, top, rows, title=None):
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet(sheet_name)
    if title:
        sheet.write(0, 0, title)
    for r, cells in enumerate(rows):
        for c, value in enumerate(cells):
            if isinstance(value, tuple):
                # A number with the format it is shown in.
                sheet.write(top - 1 + r, c, value[0], xlwt.easyxf(num_format_str=value[1]))
            elif isinstance(value, datetime.date):
                sheet.write(top - 1 + r, c, value, date)
            elif value is not None:
                sheet.write(top - 1 + r, c, value)
    book.save(os.path.join(here, name))


d = datetime.date
# An opening stock list: good rows with real numbers and dates, a bad date, a product that is not in
# the book.
write("остатки.xls", "По приходам", 3, [
    ["Продукт", "Ед.изм.", "Количество", "Цена, руб.", "Реализовать до", "Дата поставки"],
    ["картофель", "кг", 0.125, 10.375, d(2026, 12, 31), d(2026, 12, 1)],
    ["Морковь", "кг", 2, 7, "31.02.2026", d(2026, 12, 1)],
    ["Ананас", "кг", 1, 1, d(2026, 12, 31), d(2026, 12, 1)],
    ["Молоко", "г", 1234.5, 0.1, d(2027, 1, 15), d(2026, 12, 2)],
], title="Остатки на начало работы")

# Units: a good row, a bad number, a name already stored, a repeat of an earlier row.
write("единицы.xls", "Лист1", 1, [
    ["Коэффициент пересчета в граммы", "Прочее", "Наименование"],
    [15, "x", "ложка"],
    ["много", None, "стакан"],
    [1000, None, "кг"],
    [5, None, " ложка "],
    [200, None, "чашка"],
])

# Number cells whose format shows another number than the cell holds, and a switch shown "1,0": each
# import stores the number the cell holds (NumberCellsImportTest writes the same rows as .xlsx).
write("единицы-форматы.xls", "Лист1", 1, [
    ["Наименование", "Коэффициент пересчета в граммы"],
    ["ложка", (2.5, "0")],
    ["пачка", (1234.5, "#,##0")],
    ["щепоть", (-5, "0;0")],
    ["крупинка", (0.0004, "0.000")],
    ["доля", (0.125, "0%")],
    ["центнер", 100000000001],
])
write("нормы-форматы.xls", "Лист1", 1, [
    ["Тип довольствующихся", "Жиры, г", "Белки, г", "Углеводы, г", "Калорийность, г", "B1, мг", "B2, мг",
     "C, мг", "Ca, мг", "Fe, мг"],
    ["Д37", (12.5, "0"), (70.4, "0"), 300, (2400.6, "#,##0"), (1.45, "0.0"), (0.004, "0.00"), 50, 800, 10],
    ["Сотр", (-1.5, "0.0;0.0"), 70, 300, 2400, 1, 1, 50, 800, 10],
    ["Арх", 12, 70, 300, 2400, 1, 1, (-1.5, "0.0;0.0"), 800, 10],
])
write("типы-форматы.xls", "Лист1", 1, [
    ["Наименование", "Краткое наименование", "Стоит на довольствии"],
    ["Школьники", "Шк", (1, "0.0")],
    ["Гости", "Гст", (0, "0.0")],
    ["Родители", "Род", True],
])
write("остатки-общий.xls", "По приходам", 1, [
    ["Продукт", "Ед.изм.", "Количество", "Цена, руб.", "Реализовать до", "Дата поставки"],
    ["картофель", "кг", 1, 100000000001, d(2026, 12, 31), d(2026, 12, 1)],
    ["картофель", "кг", (2.5, "0"), (10.375, "0.00"), d(2026, 12, 31), d(2026, 12, 1)],
])
