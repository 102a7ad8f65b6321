[
  ["showMask", 0.4],
  ["showText", "黄精灵是宠物升级的材料", 360, 300, "stuff"],
  ["showText", "攒起来，以后就能给宠物升级", 360, 360, "level"],
  ["waitTap"],
  ["hideText", "stuff"],
  ["hideText", "level"],
  ["hideMask"]
]
