"""The art manifest: one section module per screen; tools/make-art imports them in this order."""
SECTIONS = ["shell", "start", "battle", "figures", "menu_icons", "menus", "services"]
