[
  ["showMask", 0.75],
  ["showText", "材料不够时，可以用宝石补足", 360, 300, "gems"],
  ["waitTap"],
  ["hideText", "gems"],
  ["hideMask"]
]
