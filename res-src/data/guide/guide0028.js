[
  ["showMask", 0.3],
  ["showText", "又一位新伙伴加入了队伍！", 360, 180, "pet"],
  ["showText", "去宠物之家看看它吧", 360, 240, "home"],
  ["waitTap"],
  ["hideText", "pet"],
  ["hideText", "home"],
  ["hideMask"]
]
