[
  ["showMask", 0.4],
  ["showText", "黄精灵是宠物升级的材料", 360, 430, "stuff"],
  ["showText", "先攒起来，宠物之家开放后就能用上", 360, 510, "level"],
  ["waitTap"],
  ["hideText", "stuff"],
  ["hideText", "level"],
  ["hideMask"]
]
