"""The art manifest: one section module per screen; tools/make-art imports them in this order."""
SECTIONS = ["shell", "battle", "figures", "menus"]
