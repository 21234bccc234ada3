-- A few objects of the demo site in the editor's own database: the site
-- record, two pages, a text and a link folder.
INSERT INTO rtree (id,label,id_fk_rtree,name,type,sst,level,queue,vers) VALUES
(1,'site',0,'Demo Site','site',NULL,0,1,1),
(2,'folder',1,'HTMLPAGES','htmlpage','0001',0,1,1),
(3,'item',2,'Home','htmlpage','0002',1,1,1),
(4,'item',2,'About','htmlpage','0002',1,2,1),
(5,'folder',1,'TEXT','htmobjtext','0001',0,2,1),
(6,'item',5,'Welcome text','htmobjtext','0002',1,1,1),
(7,'folder',1,'LINKS','weblink','0001',0,3,1);
