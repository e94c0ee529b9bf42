"""Prints what a spreadsheet program sees in an .xlsx workbook, as JSON: per
sheet its name, frozen cell, filter range, column widths, and per cell its
value, kind and number format."""
import datetime
import json
import sys

import openpyxl


def cell_of(cell):
    value = cell.value
    if isinstance(value, (datetime.datetime, datetime.date)):
        value = value.isoformat()
    return {
        "value": value,
        "type": cell.data_type,
        "format": cell.number_format,
        "wrap": bool(cell.alignment.wrap_text),
        "bold": bool(cell.font.b),
    }


def main(path):
    book = openpyxl.load_workbook(path)
    sheets = []
    for sheet in book.worksheets:
        sheets.append({
            "name": sheet.title,
            "frozen": sheet.freeze_panes,
            "filter": sheet.auto_filter.ref,
            "rows": [[cell_of(c) for c in row] for row in sheet.iter_rows()],
        })
    json.dump(sheets, sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main(sys.argv[1])
