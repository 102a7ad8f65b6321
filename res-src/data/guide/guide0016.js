[
  ["showMask", 0.4],
  ["showText", "黄精灵是宠物升级的材料", 360, 300, "stuff"],
  ["showText", "攒够了就去宠物之家给宠物升级吧", 360, 360, "level"],
  ["waitTap"],
  ["hideText", "stuff"],
  ["hideText", "level"],
  ["hideMask"]
]
