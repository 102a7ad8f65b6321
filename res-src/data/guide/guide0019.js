[
  ["showMask", 0.75],
  ["showText", "每升一级，宠物的攻击力都会提升", 360, 300, "attack"],
  ["showText", "到5级和20级还会学会更强的技能", 360, 380, "skill"],
  ["waitTap"],
  ["hideText", "attack"],
  ["hideText", "skill"],
  ["hideMask"]
]
